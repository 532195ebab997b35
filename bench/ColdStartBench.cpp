// Cold start of the application: a new process each run, in preview mode, to the main window's first
// drawn frame, as its start-up probe reports it (PELMOX_STARTUP_PROBE=1 prints the time and quits).
// Measured from outside: from starting the process to reading the probe's line. For comparison, the
// same stack's floor is measured the same way: this binary started again to show an empty Qt main
// window and report its first paint. Both take turns, first on the machine as it is, then under load
// (one spinning process per core). Target: at most 1.5 times the empty window's time in the same run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_cold_start [--benchmark_repetitions=N]
#include "FreshProcess.h"
#include "MachineLoad.h"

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
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double targetRatio = 1.5;
// condition -> program -> milliseconds per run
std::map<std::string, std::map<std::string, std::vector<double>>> results;
std::map<std::string, double> loadAverages;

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

char *self = nullptr;

// Pelmox and the empty window in turns, each run a fresh process.
void coldStarts(benchmark::State &state, bool loaded)
{
    const std::string condition = loaded ? "under load" : "as the machine is";
    loadAverages[condition] = bench::loadAverage();
    std::optional<bench::MachineLoad> load;
    if (loaded)
        load.emplace();
    QTemporaryDir runtime;
    const QProcessEnvironment environment = childEnvironment(runtime);
    const std::pair<const char *, QStringList> programs[] = {{PELMOX_PROGRAM, {}},
                                                             {self, {QStringLiteral("--child-empty-window")}}};
    for (const auto &[program, arguments] : programs) { // warms the page cache
        if (timeToFirstFrame(QString::fromLocal8Bit(program), arguments, environment) < 0) {
            state.SkipWithError("a program drew no first frame");
            return;
        }
    }
    bool pelmoxFirst = true;
    for (auto _ : state) {
        double pelmox = 0;
        for (const int which : {pelmoxFirst ? 0 : 1, pelmoxFirst ? 1 : 0}) {
            const double ms = timeToFirstFrame(QString::fromLocal8Bit(programs[which].first), programs[which].second,
                                               environment);
            if (ms < 0) {
                state.SkipWithError("a program drew no first frame");
                return;
            }
            results[condition][which == 0 ? "pelmox" : "empty"].push_back(ms);
            if (which == 0)
                pelmox = ms;
        }
        pelmoxFirst = !pelmoxFirst;
        state.SetIterationTime(pelmox / 1000);
    }
}
BENCHMARK_CAPTURE(coldStarts, quiet, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(coldStarts, loaded, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void printSummary()
{
    std::printf("\nCold start to the main window's first frame, fresh process, preview mode, medians\n");
    for (const auto &[condition, programs] : results) {
        const auto found = [&](const char *name) {
            const auto it = programs.find(name);
            return it == programs.end() ? NAN : bench::median(it->second);
        };
        const double ours = found("pelmox");
        const double floor = found("empty");
        std::printf("%s (load average %.1f before)\n", condition.c_str(), loadAverages[condition]);
        std::printf("  %-28s %10.1f ms\n", "pelmox", ours);
        std::printf("  %-28s %10.1f ms\n", "empty Qt main window", floor);
        std::printf("  %-28s %10.2fx   target at most %.1fx: %s\n", "pelmox / empty window", ours / floor, targetRatio,
                    ours / floor <= targetRatio ? "met" : "NOT MET");
    }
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
