#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "session/Downloader.h"

#include "platform/image/ImageCache.h"
#include "resources/samples/GeneratedResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

struct Result {
    int calls = 0;
    std::optional<QByteArray> bytes; // of the file handed over
};

class DownloaderTest : public ::testing::Test {
protected:
    // Each test gets its own application data folder, as tests run in parallel processes.
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("pelmox-tests-downloads-%1-%2")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(testing::UnitTest::GetInstance()->current_test_info()->name()));
        QDir(Downloader::downloadsFolder()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(Downloader::downloadsFolder()).removeRecursively();
        QCoreApplication::setApplicationName(applicationName);
    }

    const QString applicationName = QCoreApplication::applicationName();

    TestService service;

    // Starts a new job for `url` and waits for its completion, then for any stray second call.
    Result fetch(const QUrl &url, std::vector<double> *progress = nullptr)
    {
        Downloader job(url);
        Result out;
        job.setFileCompletion([&](std::optional<QString> path) {
            ++out.calls;
            if (!path)
                return;
            EXPECT_EQ(*path, job.completedURL());
            QFile file(*path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            out.bytes = file.readAll();
        });
        if (progress)
            QObject::connect(&job, &Downloader::downloadProgressChanged, [&] {
                if (job.downloadProgress())
                    progress->push_back(*job.downloadProgress());
            });
        job.start();
        EXPECT_TRUE(waitFor([&] { return out.calls > 0; }));
        waitFor([] { return false; }, 100);
        return out;
    }

    static QStringList cachedFiles()
    {
        return QDir(Downloader::downloadsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(DownloaderTest, SameLastComponentOfTwoURLsGivesTwoFiles)
{
    service.on("GET", "/oak/textures/wood.jpg", TestService::Reply::json("oak"));
    service.on("GET", "/pine/textures/wood.jpg", TestService::Reply::json("pine"));
    const QUrl oak = service.url(QStringLiteral("/oak/textures/wood.jpg"));
    const QUrl pine = service.url(QStringLiteral("/pine/textures/wood.jpg"));

    EXPECT_EQ(fetch(oak).bytes, QByteArray("oak"));
    EXPECT_EQ(fetch(pine).bytes, QByteArray("pine"));

    const Downloader first(oak), second(pine);
    EXPECT_NE(first.completedURL(), second.completedURL());
    EXPECT_TRUE(first.completedURL().endsWith(QStringLiteral(".jpg")));
    QFile stored(first.completedURL());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("oak"));
    EXPECT_EQ(cachedFiles().size(), 2);
}

TEST_F(DownloaderTest, NamesFromHostileURLsStayInsideTheFolder)
{
    const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{64}(\\.[A-Za-z0-9]{1,16})?$"));
    for (const char *url :
         {"https://h.example/../../outside.txt", "https://h.example/a/..%2F..%2Foutside.txt",
          "https://h.example/%2e%2e/%2e%2e/x", "https://h.example/dir/", "https://h.example/x.sh%00.jpg",
          "https://h.example/.bashrc", "https://h.example/a?name=../../../etc/passwd"}) {
        const Downloader job{QUrl(QString::fromLatin1(url))};
        const QFileInfo file(job.completedURL());
        EXPECT_EQ(file.absolutePath(), QFileInfo(Downloader::downloadsFolder()).absoluteFilePath()) << url;
        EXPECT_TRUE(hashed.match(file.fileName()).hasMatch()) << url << " " << file.fileName().toStdString();
    }
}

TEST_F(DownloaderTest, FailedDownloadsStoreNothingAndCompleteWithNothing)
{
    service.on("GET", "/missing.jpg", TestService::Reply::json("not found", 404));
    service.on("GET", "/dropped.jpg", TestService::Reply::dropped());
    service.on("GET", "/cut.jpg", TestService::Reply::generated(300000).cut(120000));
    for (const QUrl &url :
         {service.url(QStringLiteral("/missing.jpg")), service.url(QStringLiteral("/dropped.jpg")),
          service.url(QStringLiteral("/cut.jpg")), QUrl(QStringLiteral("ftp://127.0.0.1/file.jpg"))}) {
        const Result result = fetch(url);
        EXPECT_EQ(result.calls, 1) << url.toString().toStdString();
        EXPECT_FALSE(result.bytes) << url.toString().toStdString();
    }
    EXPECT_TRUE(cachedFiles().isEmpty());
    std::map<std::string, int> asked;
    for (const auto &request : service.requests())
        ++asked[request.path];
    EXPECT_EQ(asked["/missing.jpg"], 1);
    // Qt sends a request again, once, when the connection closes before it read the reply.
    for (const char *closed : {"/dropped.jpg", "/cut.jpg"}) {
        EXPECT_GE(asked[closed], 1) << closed;
        EXPECT_LE(asked[closed], 2) << closed;
    }
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(DownloaderTest, DestroyingAJobStopsItsTransferAndStoresNothing)
{
    service.on("GET", "/large.hdr",
               TestService::Reply::generated(4 << 20).paced(16 * 1024, std::chrono::milliseconds(5)));
    auto job = std::make_unique<Downloader>(service.url(QStringLiteral("/large.hdr")));
    int calls = 0;
    job->setFileCompletion([&](std::optional<QString>) { ++calls; });
    job->start();
    ASSERT_TRUE(waitFor([&] { return job->downloadProgress().value_or(0) > 0; }));
    job.reset();

    // A later job runs to its end; the stopped one has stayed silent and left no file.
    service.on("GET", "/small.hdr", TestService::Reply::json("sky"));
    EXPECT_EQ(fetch(service.url(QStringLiteral("/small.hdr"))).bytes, QByteArray("sky"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cachedFiles(), QStringList{Downloader::cacheFileName(service.url(QStringLiteral("/small.hdr")))});
}

TEST_F(DownloaderTest, ASecondRequestIsServedFromTheCache)
{
    const std::string body(2 << 20, 'k');
    service.on("GET", "/sky.hdr", TestService::Reply::json(body));
    const QUrl url = service.url(QStringLiteral("/sky.hdr"));
    std::vector<double> progress;
    EXPECT_EQ(Downloader::cachedFile(url), std::nullopt);

    EXPECT_EQ(fetch(url, &progress).bytes, QByteArray::fromStdString(body));
    EXPECT_EQ(Downloader::cachedFile(url), Downloader(url).completedURL());
    EXPECT_EQ(fetch(url).bytes, QByteArray::fromStdString(body));
    EXPECT_EQ(service.requestCount(), 1u);

    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
}

// Preview mode asks no server: the files the sample records name come from the generated samples, copied
// into the cache under their own names; an address the samples do not hold fails without a request.
TEST_F(DownloaderTest, InPreviewModeOnlyTheSampleFilesArriveAndNothingIsAsked)
{
    qputenv("PELMOX_PREVIEW", "1");
    const QUrl sky(QStringLiteral("https://content.pelmox.com/assets/skyboxes/clear-noon/lighting.hdr"));
    QFile sample(
        QDir(generatedResource(QStringLiteral("samples/pictures"))).filePath(imaging::ImageCache::fileName(sky)));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    service.on("GET", "/sky.hdr", TestService::Reply::json("served"));

    const Result fromSamples = fetch(sky);
    const Result elsewhere = fetch(service.url(QStringLiteral("/sky.hdr")));
    qunsetenv("PELMOX_PREVIEW");

    EXPECT_EQ(fromSamples.bytes, sample.readAll());
    EXPECT_TRUE(Downloader(sky).completedURL().endsWith(QStringLiteral(".hdr")));
    EXPECT_TRUE(QFileInfo::exists(Downloader(sky).completedURL()));
    EXPECT_EQ(elsewhere.calls, 1);
    EXPECT_FALSE(elsewhere.bytes);
    EXPECT_EQ(service.requestCount(), 0u);
}

} // namespace
