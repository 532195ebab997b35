// The main of benchmarks that need a QApplication (widgets, fonts, OpenGL): offscreen unless a platform
// is given or the benchmark draws on a display (PELMOX_BENCHMARK_ON_DISPLAY), then Google Benchmark.
#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
#ifndef PELMOX_BENCHMARK_ON_DISPLAY
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
