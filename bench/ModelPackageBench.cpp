// What a user waits for when a showcase's model package loads: a 1 GiB package streamed from the (local)
// service into the cache, against a plain read of the same bytes that discards them, with the peak resident
// growth of the streamed download; and a cache hit among 1,000 cached packages.
#include "FreshProcess.h"
#include "SpinUntil.h"

#include "tests/support/TestService.h"

#include "app/ModelCache.h"

#include "platform/http/HttpTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t packageSize = std::size_t(1) << 30;

// Streams first, in a fresh process, so the peak it reaches is its own.
void BM_StreamedPackage(benchmark::State &state)
{
    TestService storage;
    storage.on("GET", "/big.pelmoxmodel", TestService::Reply::generated(packageSize));
    const QUrl url = storage.url(QStringLiteral("/big.pelmoxmodel"));
    QTemporaryDir dir;
    for (auto _ : state) {
        const qint64 rssBefore = qint64(bench::residentBytes());
        QElapsedTimer streamed;
        streamed.start();
        bool done = false;
        bool ok = false;
        http::Request request;
        request.request = QNetworkRequest(url);
        http::Transport::download(request, dir.filePath(QStringLiteral("big.pelmoxmodel")), {},
                                  [&](const http::Reply &reply) {
                                      ok = reply.isSuccess();
                                      done = true;
                                  });
        bench::spinUntil(done);
        const double streamSeconds = streamed.elapsed() / 1000.0;
        const qint64 peakGrowth = qint64(bench::peakResidentBytes()) - rssBefore;
        if (!ok || QFileInfo(dir.filePath(QStringLiteral("big.pelmoxmodel"))).size() != qint64(packageSize))
            state.SkipWithError("the package did not arrive whole");
        QFile::remove(dir.filePath(QStringLiteral("big.pelmoxmodel")));

        QElapsedTimer plain;
        plain.start();
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        reply->setReadBufferSize(1 << 20);
        qint64 discarded = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { discarded += reply->readAll().size(); });
        bool plainDone = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            discarded += reply->readAll().size();
            plainDone = true;
        });
        bench::spinUntil(plainDone);
        const double plainSeconds = plain.elapsed() / 1000.0;
        reply->deleteLater();

        const double ratio = plainSeconds / streamSeconds;
        state.counters["stream_MiB_s"] = packageSize / 1048576.0 / streamSeconds;
        state.counters["plain_MiB_s"] = discarded / 1048576.0 / plainSeconds;
        state.counters["throughput_ratio"] = ratio;
        state.counters["peak_rss_growth_MiB"] = peakGrowth / 1048576.0;
        std::printf("streamed %.0f MiB/s, plain read %.0f MiB/s: ratio %.2f (target >= 0.5); peak resident growth "
                    "%.1f MiB (target < 64 MiB)\n",
                    packageSize / 1048576.0 / streamSeconds, discarded / 1048576.0 / plainSeconds, ratio,
                    peakGrowth / 1048576.0);
    }
}
BENCHMARK(BM_StreamedPackage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CacheHitAmongThousand(benchmark::State &state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 1000; ++i)
        QDir(dir.path()).mkpath(QStringLiteral("mount_") + ModelCache::key(QUrl(QStringLiteral("https://cdn.example.com/p/%1.pelmoxmodel").arg(i))));
    ModelCache cache(dir.path());
    const QUrl url(QStringLiteral("https://cdn.example.com/p/500.pelmoxmodel"));
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bool handed = false;
        cache.load(url, {}, [&](const ModelCache::Result &result) { handed = !result.folder.isEmpty(); });
        const double ms = timer.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        total += ms;
        if (!handed)
            state.SkipWithError("not a cache hit");
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    std::printf("cache hit among 1,000 packages: mean %.4f ms, worst %.3f ms (target < 1 ms)\n", mean, worst);
}
BENCHMARK(BM_CacheHitAmongThousand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
