// Cold start of the application: a new process each run, in preview mode, to the main window's first
// drawn frame, as its start-up probe reports it (PELMOX_STARTUP_PROBE=1 prints the time and quits).
// Measured from outside: from starting the process to reading the probe's line. For comparison, the
// same stack's floor is measured the same way: this binary started again to show an empty Qt main
// window and report its first paint.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_cold_start [--benchmark_repetitions=N]
#include "FreshProcess.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double targetMilliseconds = 500;
std::map<std::string, std::vector<double>> results;

// The floor: an empty main window of the same size, reporting its first paint.
class EmptyWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMainWindow::paintEvent(event);
        if (reported_)
            return;
        reported_ = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                std::printf("first frame\n");
                std::fflush(stdout);
                QApplication::quit();
            },
            Qt::QueuedConnection);
    }

private:
    bool reported_ = false;
};

int childEmptyWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}

// Milliseconds from starting program to its line starting "first frame"; negative on failure.
double timeToFirstFrame(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // Other lines may come first: the probe's line is the one that counts.
    for (;;) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return -1;
        }
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        if (process.readLine().startsWith("first frame")) {
            process.waitForFinished(30000);
            return elapsed;
        }
    }
}

QProcessEnvironment childEnvironment(const QTemporaryDir &runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELMOX_PREVIEW"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PELMOX_STARTUP_PROBE"), QStringLiteral("1"));
    // Its own instance name, whatever else runs for this user.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return environment;
}

void measure(benchmark::State &state, const char *name, const QString &program, const QStringList &arguments)
{
    QTemporaryDir runtime;
    const QProcessEnvironment environment = childEnvironment(runtime);
    if (timeToFirstFrame(program, arguments, environment) < 0) {   // warms the page cache
        state.SkipWithError("the program drew no first frame");
        return;
    }
    for (auto _ : state) {
        const double ms = timeToFirstFrame(program, arguments, environment);
        if (ms < 0) {
            state.SkipWithError("the program drew no first frame");
            return;
        }
        state.SetIterationTime(ms / 1000);
        results[name].push_back(ms);
    }
}

char *self = nullptr;

void BM_PelmoxColdStart(benchmark::State &state)
{
    measure(state, "pelmox", QStringLiteral(PELMOX_PROGRAM), {});
}
BENCHMARK(BM_PelmoxColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_EmptyQtWindow(benchmark::State &state)
{
    measure(state, "empty", QString::fromLocal8Bit(self), {QStringLiteral("--child-empty-window")});
}
BENCHMARK(BM_EmptyQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void printSummary()
{
    const double ours = bench::median(results["pelmox"]);
    const double floor = bench::median(results["empty"]);
    std::printf("\nCold start to the main window's first frame, fresh process, preview mode, medians\n");
    std::printf("  %-28s %10.1f ms\n", "pelmox", ours);
    std::printf("  %-28s %10.1f ms\n", "empty Qt main window", floor);
    std::printf("  %-28s %10.2fx\n", "pelmox / empty window", ours / floor);
    std::printf("  %-28s %10s    %s\n", "target", "< 500 ms", ours < targetMilliseconds ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--child-empty-window") == 0)
        return childEmptyWindow(argc, argv);
    self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
