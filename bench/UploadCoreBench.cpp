// What a user waits for when a large file uploads: the upload core sending a 1 GiB file (slot request to the local
// service, then the PUT streamed from disk) to a local storage sink that does not cap its clients, in a fresh
// process, against `curl -T` sending the same file to the same sink in the same run; beside them a bare PUT of the
// file through Qt's network access (what any upload over it can reach), with the core's peak resident growth.
#include "FreshProcess.h"
#include "SpinUntil.h"
#include "UploadSink.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/service/media/PackageNetwork.h"
#include "tests/support/TestService.h"

#include "service/media/Uploader.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr qint64 fileSize = qint64(1) << 30;
constexpr const char *coreFlag = "--child-core";
constexpr const char *bareFlag = "--child-bare";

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

// In the fresh process: the upload core sends the file, its slot asked of the service at origin.
int childCore(int argc, char **argv, const QString &origin, const QString &path)
{
    QCoreApplication app(argc, argv);
    OrvInterfacePreview interface;
    PackageNetwork network(interface, origin);
    MemorySecretStore secrets;
    network.setSecretStore(secrets);
    const qint64 rssBefore = qint64(bench::residentBytes());
    auto job = std::make_shared<OrvMedia::Uploader>(UrmMedia::MediaType::data, QStringLiteral("large.bin"),
                                                    UploadSource::file(path), QStringLiteral("private"),
                                                    QStringLiteral("Large"), std::nullopt, std::nullopt, network);
    bool done = false;
    network.startUploads(OrvMediaCore::Uploads{job}, [&](OrvMediaCore::Uploads) { done = true; });
    bench::spinUntil(done);
    bench::printFigure("peak_growth_bytes", double(qint64(bench::peakResidentBytes()) - rssBefore));
    return job->completedURL() ? 0 : 1;
}

// In the fresh process: one PUT of the file through Qt's network access, nothing around it.
int childBare(int argc, char **argv, const QUrl &url, const QString &path)
{
    QCoreApplication app(argc, argv);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    QNetworkReply *reply = manager.put(request, &file);
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
    bench::spinUntil(done);
    return reply->error() == QNetworkReply::NoError ? 0 : 1;
}

void BM_UploadCoreAgainstCurl(benchmark::State &state)
{
    bench::UploadSink sink;
    TestService service;
    service.on("POST", "/v1/media",
               TestService::Reply::json(
                   R"({"putUploadRequestURL":")" + sink.url("/storage/large?X-Amz-Signature=S")
                   + R"(","global":{"id":")" + Uuid::random().string()
                   + R"(","filename":"large.bin","mediaURL":"https://cdn.example/large","mediaType":"data"}})"));
    QTemporaryDir dir;
    const std::string path = writeFile(dir).toStdString();
    const std::string origin = service.baseURL().toStdString();
    std::vector<double> curlSeconds, coreSeconds, bareSeconds, corePeak;
    for (auto _ : state) {
        const bench::ProcessRun curl = bench::runProcess(
            "curl", {"-s", "-f", "-o", "/dev/null", "-T", path, sink.url("/storage/curl")});
        const bool curlWhole = sink.lastBodyBytes() == std::uint64_t(fileSize);
        const bench::ProcessRun core = bench::runSelf({coreFlag, origin, path});
        const bool coreWhole = sink.lastBodyBytes() == std::uint64_t(fileSize);
        const bench::ProcessRun bare = bench::runSelf({bareFlag, sink.url("/storage/bare"), path});
        const bool bareWhole = sink.lastBodyBytes() == std::uint64_t(fileSize);
        if (!curl.ok || !core.ok || !bare.ok || !curlWhole || !coreWhole || !bareWhole) {
            state.SkipWithError("an upload failed");
            return;
        }
        curlSeconds.push_back(curl.milliseconds / 1000);
        coreSeconds.push_back(core.milliseconds / 1000);
        bareSeconds.push_back(bare.milliseconds / 1000);
        corePeak.push_back(core.figure("peak_growth_bytes"));
    }
    const double mib = fileSize / 1048576.0;
    const double curlRate = mib / bench::median(curlSeconds);
    const double coreRate = mib / bench::median(coreSeconds);
    const double bareRate = mib / bench::median(bareSeconds);
    state.counters["curl_MiB_s"] = curlRate;
    state.counters["core_MiB_s"] = coreRate;
    state.counters["bare_qt_MiB_s"] = bareRate;
    state.counters["ratio"] = coreRate / curlRate;
    std::printf("1 GiB file to an uncapped local sink, fresh processes, medians of %zu runs:\n"
                "  curl -T              %6.0f MiB/s\n"
                "  upload core          %6.0f MiB/s: ratio %.2f (target >= 0.5), peak resident growth %.1f MiB\n"
                "  bare PUT through Qt  %6.0f MiB/s: ratio %.2f (Qt's own ceiling)\n",
                curlSeconds.size(), curlRate, coreRate, coreRate / curlRate, bench::median(corePeak) / 1048576.0,
                bareRate, bareRate / curlRate);
}
BENCHMARK(BM_UploadCoreAgainstCurl)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && (std::strcmp(argv[1], coreFlag) == 0 || std::strcmp(argv[1], bareFlag) == 0)) {
        int qtArgc = 1;
        const QString path = QString::fromUtf8(argv[3]);
        return std::strcmp(argv[1], coreFlag) == 0 ? childCore(qtArgc, argv, QString::fromUtf8(argv[2]), path)
                                                   : childBare(qtArgc, argv, QUrl(QString::fromUtf8(argv[2])), path);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
