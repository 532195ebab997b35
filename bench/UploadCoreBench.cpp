// What a user waits for when a large file uploads: the upload core sending a 256 MiB file (slot request, then the
// PUT streamed from disk) to the (local) service, against a bare PUT of the same file through Qt's network access
// in the same run, with the peak resident growth of the core's upload.
#include "FreshProcess.h"
#include "SpinUntil.h"

#include "tests/OrvAuth/MemorySecretStore.h"
#include "tests/client-media/PackageNetwork.h"
#include "tests/support/TestService.h"

#include "client-media/Uploader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

constexpr qint64 fileSize = qint64(256) << 20;

QString writeFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < fileSize; written += chunk.size()) {
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((written >> 20) + i * 31);
        out.write(chunk);
    }
    return path;
}

void BM_UploadCoreAgainstBarePut(benchmark::State &state)
{
    TestService service;
    service.on("POST", "/v1/media",
               TestService::Reply::json(R"({"putUploadRequestURL":")" + service.baseURL().toStdString()
                                        + R"(/storage/large?X-Amz-Signature=S","global":{"id":")"
                                        + Uuid::random().string()
                                        + R"(","filename":"large.bin","mediaURL":"https://cdn.example/large","mediaType":"data"}})"));
    service.on("PUT", "/storage/large", TestService::Reply::json(""));
    service.on("PUT", "/storage/bare", TestService::Reply::json(""));
    QTemporaryDir dir;
    const QString path = writeFile(dir);
    OrvInterfacePreview interface;
    PackageNetwork network(interface, service.baseURL());
    MemorySecretStore secrets;
    network.setSecretStore(secrets);

    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";   // the peak from here on
        const qint64 rssBefore = qint64(bench::peakResidentBytes());
        QElapsedTimer core;
        core.start();
        auto job = std::make_shared<OrvMedia::Uploader>(UrmMedia::MediaType::data, QStringLiteral("large.bin"),
                                                        UploadSource::file(path), QStringLiteral("private"),
                                                        QStringLiteral("Large"), std::nullopt, std::nullopt, network);
        bool done = false;
        network.startUploads(OrvMediaCore::Uploads{job}, [&](OrvMediaCore::Uploads) { done = true; });
        bench::spinUntil(done);
        const double coreSeconds = core.elapsed() / 1000.0;
        const qint64 peakGrowth = qint64(bench::peakResidentBytes()) - rssBefore;
        if (!job->completedURL())
            state.SkipWithError("the core's upload failed");

        QElapsedTimer bare;
        bare.start();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QNetworkAccessManager manager;
        QNetworkRequest request(service.url(QStringLiteral("/storage/bare")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        QNetworkReply *reply = manager.put(request, &file);
        bool bareDone = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] { bareDone = true; });
        bench::spinUntil(bareDone);
        const double bareSeconds = bare.elapsed() / 1000.0;
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("the bare PUT failed");
        reply->deleteLater();

        const double mib = fileSize / 1048576.0;
        const double ratio = bareSeconds / coreSeconds;
        state.counters["core_MiB_s"] = mib / coreSeconds;
        state.counters["bare_MiB_s"] = mib / bareSeconds;
        state.counters["throughput_ratio"] = ratio;
        state.counters["peak_rss_growth_MiB"] = peakGrowth / 1048576.0;
        std::printf("upload core %.0f MiB/s, bare PUT %.0f MiB/s: ratio %.2f (target >= 0.8); peak resident growth "
                    "of the core's upload %.1f MiB\n",
                    mib / coreSeconds, mib / bareSeconds, ratio, peakGrowth / 1048576.0);
    }
}
BENCHMARK(BM_UploadCoreAgainstBarePut)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
