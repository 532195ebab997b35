// What a user waits for when a showcase's model package loads: a 1 GiB package downloaded from a local server
// into a file by the transport, as the model cache asks for it, in a fresh process, against curl fetching the same
// URL into a file in the same run; once with the main thread idle and once with it busy drawing frames (12 ms of
// every 16 ms), with the peak resident growth of the download. And a cache hit among 1,000 cached packages.
#include "FreshProcess.h"
#include "SpinUntil.h"

#include "tests/support/TestService.h"

#include "session/ModelCache.h"

#include "platform/http/HttpTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// 1,073,741,824 bytes; the child also compares the finished file's size with it.
constexpr std::size_t packageSize = std::size_t(1) << 30;
// Marks a command line as a child's. Four arguments follow the program name: this flag, the URL,
// the target path, and "idle" or "busy".
constexpr const char *childFlag = "--child-download";
// A window drawing its frames: the main thread is busy this long of every frame interval.
constexpr int frameIntervalMs = 16;
constexpr int busyPerFrameMs = 12;

// In the fresh process: downloads url into path as the model cache does and prints the figures.
int childDownload(int argc, char **argv, const QUrl &url, const QString &path, bool busyMainThread)
{
    // QCoreApplication keeps a reference to argc, so it is given this function's own parameter,
    // which outlives app.
    QCoreApplication app(argc, argv);
    QTimer frames;
    if (busyMainThread) {
        // Spins instead of sleeping, so the thread burns CPU and handles no other event for 12 ms,
        // leaving about 4 ms of each 16 ms interval to the event loop.
        QObject::connect(&frames, &QTimer::timeout, [] {
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < busyPerFrameMs) {
            }
        });
        frames.start(frameIntervalMs);
    }
    // Read once the application object exists, so Qt's start-up is not counted as growth. Both
    // sides of the later subtraction are signed, so a peak below this baseline gives a negative
    // figure and does not wrap.
    const qint64 rssBefore = qint64(bench::residentBytes());
    bool done = false;
    bool ok = false;
    http::Request request;
    request.request = QNetworkRequest(url);
    // The callback writes to done and ok by reference, so this function must not return before
    // spinUntil has seen done.
    http::Transport::download(std::move(request), path, {}, [&](const http::Reply &reply) {
        ok = reply.isSuccess();
        done = true;
    });
    bench::spinUntil(done);
    bench::printFigure("peak_growth_bytes", double(qint64(bench::peakResidentBytes()) - rssBefore));
    // A successful reply alone is not enough: a file of any other length also makes the exit code
    // 1.
    return ok && QFileInfo(path).size() == qint64(packageSize) ? 0 : 1;
}

// One entry per completed iteration in each list. The curl peak is the whole process's resident
// peak, while the idle and busy peaks are growth over the child's baseline, so they are not
// directly comparable.
struct Downloads {
    std::vector<double> curlSeconds, idleSeconds, busySeconds, idlePeak, busyPeak, curlPeak;
};

// Each iteration fetches the same URL three times in turn, by curl, by an idle child and by a busy
// child, so all three meet similar machine conditions. The file is removed after each run, so none
// starts with an earlier run's output in place.
void BM_PackageDownloadAgainstCurl(benchmark::State &state)
{
    TestService storage;
    storage.on("GET", "/big.pelmoxmodel", TestService::Reply::generated(packageSize));
    const std::string url = storage.url(QStringLiteral("/big.pelmoxmodel")).toString().toStdString();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("big.pelmoxmodel")).toStdString();
    Downloads runs;
    for (auto _ : state) {
        // With -f an HTTP error makes curl fail instead of saving the error page as if it were the
        // package.
        const bench::ProcessRun curl = bench::runProcess("curl", {"-s", "-f", "-o", path, url});
        QFile::remove(QString::fromStdString(path));
        const bench::ProcessRun idle = bench::runSelf({childFlag, url, path, "idle"});
        QFile::remove(QString::fromStdString(path));
        const bench::ProcessRun busy = bench::runSelf({childFlag, url, path, "busy"});
        QFile::remove(QString::fromStdString(path));
        // Checked before anything is recorded, so the lists stay equally long and hold only
        // iterations in which all three downloads worked.
        if (!curl.ok || !idle.ok || !busy.ok) {
            state.SkipWithError("a download failed");
            return;
        }
        runs.curlSeconds.push_back(curl.milliseconds / 1000);
        runs.curlPeak.push_back(curl.peakBytes);
        runs.idleSeconds.push_back(idle.milliseconds / 1000);
        runs.idlePeak.push_back(idle.figure("peak_growth_bytes"));
        runs.busySeconds.push_back(busy.milliseconds / 1000);
        runs.busyPeak.push_back(busy.figure("peak_growth_bytes"));
    }
    // 1,024 MiB, so a median of 2 s gives 512 MiB/s. If curl needs 2 s and the transport 4 s, the
    // ratio is 256 / 512 = 0.5, just on the target.
    const double mib = packageSize / 1048576.0;
    const double curlRate = mib / bench::median(runs.curlSeconds);
    const double idleRate = mib / bench::median(runs.idleSeconds);
    const double busyRate = mib / bench::median(runs.busySeconds);
    state.counters["curl_MiB_s"] = curlRate;
    state.counters["idle_MiB_s"] = idleRate;
    state.counters["busy_MiB_s"] = busyRate;
    state.counters["idle_ratio"] = idleRate / curlRate;
    state.counters["busy_ratio"] = busyRate / curlRate;
    std::printf("1 GiB package into a file, fresh processes, medians of %zu runs (target: ratio >= 0.5, peak "
                "resident growth < 64 MiB):\n"
                "  curl                      %6.0f MiB/s (peak resident %.1f MiB)\n"
                "  transport, main idle      %6.0f MiB/s: ratio %.2f, peak resident growth %.1f MiB\n"
                "  transport, main busy %d/%d %6.0f MiB/s: ratio %.2f, peak resident growth %.1f MiB\n",
                runs.curlSeconds.size(), curlRate, bench::median(runs.curlPeak) / 1048576.0, idleRate,
                idleRate / curlRate, bench::median(runs.idlePeak) / 1048576.0, busyPerFrameMs, frameIntervalMs,
                busyRate, busyRate / curlRate, bench::median(runs.busyPeak) / 1048576.0);
}
// The work happens in other processes, whose CPU time this one is not charged for, so wall time is
// reported. Three iterations already move 9 GiB.
BENCHMARK(BM_PackageDownloadAgainstCurl)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CacheHitAmongThousand(benchmark::State &state)
{
    QTemporaryDir dir;
    // The folders are left empty, and their names must match what the cache looks up. If they did
    // not, the check on handed below would report an error instead of timing a miss.
    for (int i = 0; i < 1000; ++i)
        QDir(dir.path())
            .mkpath(QStringLiteral("mount_")
                    + ModelCache::key(QUrl(QStringLiteral("https://cdn.example.com/p/%1.pelmoxmodel").arg(i))));
    ModelCache cache(dir.path());
    const QUrl url(QStringLiteral("https://cdn.example.com/p/500.pelmoxmodel"));
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bool handed = false;
        // The flag is read as soon as load returns, so a hit has to be delivered within the call;
        // a later answer counts as a miss.
        cache.load(url, {}, [&](const ModelCache::Result &result) { handed = !result.folder.isEmpty(); });
        const double ms = timer.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        total += ms;
        if (!handed)
            state.SkipWithError("not a cache hit");
    }
    // Guards against dividing by zero when no iteration ran.
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    std::printf("cache hit among 1,000 packages: mean %.4f ms, worst %.3f ms (target < 1 ms)\n", mean, worst);
}
BENCHMARK(BM_CacheHitAmongThousand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // This must come before the benchmark library starts: a child that went on to run the
    // benchmarks would launch children of its own.
    if (argc == 5 && std::strcmp(argv[1], childFlag) == 0) {
        // Qt is shown only the program name, so it does not try to interpret the child's
        // arguments.
        int qtArgc = 1;
        return childDownload(qtArgc, argv, QUrl(QString::fromUtf8(argv[2])), QString::fromUtf8(argv[3]),
                             std::strcmp(argv[4], "busy") == 0);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
