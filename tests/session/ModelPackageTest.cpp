#include "tests/session/NetworkHarness.h"

#include "session/ModelCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <zip.h>

#include <set>

using namespace engine;

namespace {

// The scene's model module as the package cache sees it: records every folder handed over, and the
// failure callback of the last.
class HandOffRecorder final : public SpatialModule, public ModelHandOff {
public:
    void setup(scene::render::SceneView *, Spatial &) override {}
    void teardown() override {}
    void loadModelDirectory(const QString &folder, Failed failed) override { record("load", folder, failed); }
    void convertModel(const QString &folder, Failed failed) override { record("convert", folder, failed); }

    std::vector<std::pair<std::string, QString>> calls;
    Failed lastFailed;

private:
    void record(const char *how, const QString &folder, const Failed &failed)
    {
        calls.push_back({how, folder});
        lastFailed = failed;
    }
};

std::set<QString> filesUnder(const QString &folder)
{
    std::set<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(folder).relativeFilePath(it.next()));
    return files;
}

std::set<QString> filesIn(const QString &archivePath)
{
    std::set<QString> files;
    int error = 0;
    zip_t *archive = zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (!name.endsWith(QLatin1Char('/')))
            files.insert(name);
    }
    zip_close(archive);
    return files;
}

} // namespace

class ModelPackage : public NetworkHarness {
protected:
    ModelPackage()
    {
        auto modules = inertModules();
        auto recorder = std::make_unique<HandOffRecorder>();
        model = recorder.get();
        modules.model = std::move(recorder);
        spatial = std::make_unique<Spatial>(std::move(modules));
        engine = std::make_unique<Engine>(network.get(), spatial.get());
        notices = std::make_unique<NoticeLog>(*engine);
        QObject::connect(network.get(), &Network::changed,
                         [this] { progress.push_back(network->modelLoadProgress()); });
    }

    // The cache folder the application's model cache uses.
    static QString cacheFolder() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
    std::set<QString> cacheItems() const
    {
        const QStringList names = QDir(cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return {names.begin(), names.end()};
    }
    void clearCache() { QDir(cacheFolder()).removeRecursively(); }
    static QString mountOf(const QUrl &url)
    {
        return QDir(cacheFolder()).filePath(QStringLiteral("mount_") + ModelCache::key(url));
    }

    // Loads url and waits for the hand-off or the failure banner.
    void load(const QUrl &url)
    {
        model->calls.clear();
        progress.clear();
        engine->setNotification(std::nullopt);
        engine->setLoadIndefinite(true);
        network->loadRemoteModel(url);
        ASSERT_TRUE(waitFor([&] { return !model->calls.empty() || engine->notification().has_value(); }, 30000));
        drainMainThread();
    }

    void expectProgressSound()
    {
        std::optional<double> last;
        for (const auto &value : progress) {
            if (!value)
                continue;
            EXPECT_GE(*value, 0.0);
            EXPECT_LE(*value, 1.0);
            if (last) {
                EXPECT_GE(*value, *last);
            }
            last = value;
        }
        EXPECT_FALSE(network->modelLoadProgress()) << "absent once the download ended";
    }

    HandOffRecorder *model = nullptr;
    std::vector<std::optional<double>> progress;
};

TEST_F(ModelPackage, DownloadsOnceThenOpensFromTheCache)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        bool fractions; // the length is known: fractions reach 1
        // The body ends with the connection: when the close reaches Qt before it has read the reply, Qt
        // sends the GET again on its own, so the service may see it twice.
        bool mayBeResent;
    };
    const TestService::Reply package = TestService::Reply::fixture("package.pelmoxmodel");
    const Case cases[] = {
        {"with a length", package, true, false},
        {"chunked", package.framed(TestService::Framing::chunked), false, false},
        {"without a length", package.framed(TestService::Framing::close), false, true},
        {"throttled", package.paced(64, std::chrono::milliseconds(2)), true, false},
    };
    const std::set<QString> entries = filesIn(TestService::fixturePath("package.pelmoxmodel"));
    ASSERT_EQ(entries.size(), 5u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearCache();
        // Packages come from a storage host of their own.
        TestService storage;
        storage.on("GET", "/p/loft.pelmoxmodel", c.reply);
        const QUrl url = storage.url(QStringLiteral("/p/loft.pelmoxmodel"));
        const QString key = ModelCache::key(url);

        load(url);
        ASSERT_EQ(model->calls.size(), 1u);
        EXPECT_EQ(model->calls.front().first, "convert");
        const QString mount = QDir(cacheFolder()).filePath(QStringLiteral("mount_") + key);
        EXPECT_EQ(model->calls.front().second, mount);
        EXPECT_EQ(filesUnder(mount), entries);
        EXPECT_EQ(cacheItems(), std::set<QString>{QStringLiteral("mount_") + key}) << "the archive goes once unpacked";
        const std::size_t requested = storage.requestCount();
        ASSERT_GE(requested, 1u);
        ASSERT_TRUE(requested == 1u || c.mayBeResent) << requested << " requests";
        EXPECT_FALSE(storage.requests().front().hasHeader("Authorization")) << "a package request carries no token";
        expectProgressSound();
        const bool sawPartial = std::any_of(progress.begin(), progress.end(),
                                            [](const auto &p) { return p.has_value() && *p < 1.0; });
        EXPECT_TRUE(c.fractions || !sawPartial) << "no fraction is made up for a body of unknown length";
        if (c.fractions) {
            EXPECT_TRUE(std::find(progress.begin(), progress.end(), std::optional<double>(1.0)) != progress.end());
        }
        EXPECT_TRUE(engine->loadIndefinite()) << "the model module ends the loading state";

        load(url);
        ASSERT_EQ(model->calls.size(), 1u);
        EXPECT_EQ(model->calls.front(), (std::pair<std::string, QString>{"load", mount}));
        EXPECT_EQ(storage.requestCount(), requested) << "a second load sends nothing";
        EXPECT_TRUE(progress.empty()) << "a cache hit leaves the progress alone";
    }
}

TEST_F(ModelPackage, AFailedPackageLeavesNothingOfItsKey)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        QString message; // empty: any description
    };
    const Case cases[] = {
        {"404", TestService::Reply::json("{}", 404), QStringLiteral("The server answered with status 404.")},
        {"500", TestService::Reply::json("{}", 500), QStringLiteral("The server answered with status 500.")},
        {"an HTML page", TestService::Reply::fixture("error-page.html"), QStringLiteral("This is not a ZIP archive.")},
        {"a truncated archive", TestService::Reply::fixture("package-truncated.pelmoxmodel"), {}},
        {"a body cut short", TestService::Reply::fixture("package.pelmoxmodel").cut(300), {}},
        {"a dropped connection", TestService::Reply::dropped(), {}},
    };
    const QUrl url = service.url(QStringLiteral("/p/broken.pelmoxmodel"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearCache();
        service.on("GET", "/p/broken.pelmoxmodel", c.reply);
        service.clearLog();

        load(url);
        EXPECT_TRUE(model->calls.empty());
        ASSERT_TRUE(engine->notification());
        EXPECT_EQ(engine->notification()->headline, QStringLiteral("Networking Error"));
        EXPECT_EQ(engine->notification()->iconImage, QStringLiteral("exclamationmark.triangle.fill"));
        EXPECT_FALSE(engine->notification()->message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(engine->notification()->message, c.message);
        }
        EXPECT_FALSE(engine->loadIndefinite());
        expectProgressSound();
        EXPECT_TRUE(cacheItems().empty()) << "no archive, no folder, no temporary file";

        // The next load downloads again, once, and succeeds. (Qt's HTTP client may resend a GET
        // whose reused connection closed before any answer, so the failure can count twice.)
        const std::size_t failedCalls = calls().size();
        EXPECT_GE(failedCalls, 1u);
        service.on("GET", "/p/broken.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
        load(url);
        ASSERT_EQ(model->calls.size(), 1u);
        EXPECT_EQ(model->calls.front().first, "convert");
        EXPECT_EQ(calls().size(), failedCalls + 1);
    }
}

TEST_F(ModelPackage, URLsNameTheirOwnCacheEntries)
{
    TestService storage;
    storage.on("GET", "/bucket/loft.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    service.on("GET", "/moved.pelmoxmodel",
               TestService::Reply::redirect(302, storage.url(QStringLiteral("/bucket/loft.pelmoxmodel"))));
    service.on("GET", "/a/b.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    service.on("GET", "/ab.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    service.on("GET", "/signed.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    clearCache();

    // A redirect is cached under the URL asked for.
    const QUrl moved = service.url(QStringLiteral("/moved.pelmoxmodel"));
    load(moved);
    ASSERT_EQ(model->calls.size(), 1u);
    EXPECT_EQ(storage.requestCount(), 1u);
    EXPECT_TRUE(cacheItems().count(QStringLiteral("mount_") + ModelCache::key(moved)));
    load(moved);
    EXPECT_EQ(model->calls.front().first, "load");
    EXPECT_EQ(storage.requestCount(), 1u);

    // Slashes are part of the name.
    load(service.url(QStringLiteral("/a/b.pelmoxmodel")));
    load(service.url(QStringLiteral("/ab.pelmoxmodel")));
    EXPECT_EQ(model->calls.front().first, "convert") << "a URL differing only in slashes is another package";

    // A long signed URL still makes a short name.
    QUrl signedURL = service.url(QStringLiteral("/signed.pelmoxmodel"));
    signedURL.setQuery(QStringLiteral("X-Signature=")
                       + QString(400 - signedURL.toString().size() - 13, QLatin1Char('f')));
    ASSERT_EQ(signedURL.toString().size(), 400);
    load(signedURL);
    ASSERT_EQ(model->calls.size(), 1u);
    EXPECT_EQ(model->calls.front().first, "convert");
    EXPECT_EQ(ModelCache::key(signedURL).size(), 64);
    for (const QString &item : cacheItems())
        EXPECT_LE(item.size(), 6 + 64 + 12) << item.toStdString();
}

TEST_F(ModelPackage, OnlyWebURLsAreFetched)
{
    for (const char *text : {"file:///etc/hostname", "qrc:/samples/CurationResponse.json", "ftp://example.com/a.zip"}) {
        SCOPED_TRACE(text);
        clearCache();
        service.clearLog();
        load(QUrl(QString::fromLatin1(text)));
        ASSERT_TRUE(engine->notification());
        EXPECT_EQ(engine->notification()->message, QStringLiteral("Could not decode model URL"));
        EXPECT_FALSE(engine->loadIndefinite());
        EXPECT_TRUE(model->calls.empty());
        EXPECT_TRUE(cacheItems().empty());
        EXPECT_EQ(calls().size(), 0u);
    }
}

TEST_F(ModelPackage, TwoLoadsOfOneURLShareOneDownload)
{
    clearCache();
    service.on("GET", "/p/loft.pelmoxmodel",
               TestService::Reply::fixture("package.pelmoxmodel").paced(128, std::chrono::milliseconds(5)));
    const QUrl url = service.url(QStringLiteral("/p/loft.pelmoxmodel"));
    network->loadRemoteModel(url);
    network->loadRemoteModel(url);
    ASSERT_TRUE(waitFor([&] { return !model->calls.empty(); }, 30000));
    drainMainThread();
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(model->calls.size(), 1u);
}

TEST_F(ModelPackage, WithoutAModelModuleTheLoadingStateEnds)
{
    clearCache();
    service.on("GET", "/p/loft.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    const QUrl url = service.url(QStringLiteral("/p/loft.pelmoxmodel"));
    Spatial inert(inertModules());
    Engine bare(network.get(), &inert);
    QSignalSpy failed(network.get(), &Network::modelLoadFailed);
    bare.setLoadIndefinite(true);
    network->loadRemoteModel(url);
    ASSERT_TRUE(waitFor([&] { return !bare.loadIndefinite(); }, 30000));
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_TRUE(model->calls.empty());
    ASSERT_EQ(failed.count(), 1) << "the screens waiting for the model stop waiting";
    EXPECT_EQ(failed.front().front().toUrl(), url);
}

TEST_F(ModelPackage, AFolderTheModuleCannotReadEndsInModelLoadFailed)
{
    clearCache();
    service.on("GET", "/p/loft.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    const QUrl url = service.url(QStringLiteral("/p/loft.pelmoxmodel"));
    QSignalSpy failed(network.get(), &Network::modelLoadFailed);
    // Downloaded and unpacked, then found unreadable; a second time from the cache.
    for (const char *how : {"convert", "load"}) {
        SCOPED_TRACE(how);
        failed.clear();
        load(url);
        ASSERT_EQ(model->calls.size(), 1u);
        EXPECT_EQ(model->calls.front().first, how);
        EXPECT_EQ(failed.count(), 0);
        ASSERT_TRUE(model->lastFailed);
        // The module tells the user itself, then the hand-off's caller.
        model->lastFailed();
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.front().front().toUrl(), url);
    }
}

TEST_F(ModelPackage, OnlyTheLatestRequestReachesTheSceneWhicheverEndsFirst)
{
    clearCache();
    TestService::Reply slowly = TestService::Reply::fixture("package.pelmoxmodel");
    slowly.delay = std::chrono::milliseconds(1500);
    service.on("GET", "/p/first.pelmoxmodel", slowly);
    service.on("GET", "/p/second.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    TestService::Reply failing = TestService::Reply::json("{}", 500);
    failing.delay = std::chrono::milliseconds(1500);
    service.on("GET", "/p/broken.pelmoxmodel", failing);
    const QUrl first = service.url(QStringLiteral("/p/first.pelmoxmodel"));
    const QUrl second = service.url(QStringLiteral("/p/second.pelmoxmodel"));
    const QUrl broken = service.url(QStringLiteral("/p/broken.pelmoxmodel"));
    QSignalSpy failed(network.get(), &Network::modelLoadFailed);

    // One showcase asks for its package, another for its own while the first still downloads.
    for (const QUrl &earlier : {first, broken}) {
        SCOPED_TRACE(earlier.path().toStdString());
        model->calls.clear();
        notices->messages.clear();
        network->loadRemoteModel(earlier);
        drainMainThread();
        network->loadRemoteModel(second);
        ASSERT_TRUE(waitFor([&] { return !model->calls.empty(); }, 30000));
        EXPECT_EQ(model->calls.front().second, mountOf(second));
        // The earlier load ends later and is dropped, success or failure alike.
        if (earlier == first) {
            ASSERT_TRUE(waitFor([&] { return QFileInfo(mountOf(first)).isDir(); }, 30000));
        } else {
            ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/p/broken.pelmoxmodel").empty(); }, 30000));
            waitFor([] { return false; }, 2500);
        }
        drainMainThread();
        EXPECT_EQ(model->calls.size(), 1u);
        EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(u'\n').toStdString();
        EXPECT_EQ(failed.count(), 0);
        EXPECT_FALSE(network->modelLoadProgress());
        clearCache();
        service.clearLog();
    }
}

TEST_F(ModelPackage, RemovingTheScenesModelWithdrawsThePackageOnItsWay)
{
    clearCache();
    TestService::Reply slowly = TestService::Reply::fixture("package.pelmoxmodel");
    slowly.delay = std::chrono::milliseconds(1000);
    service.on("GET", "/p/loft.pelmoxmodel", slowly);
    const QUrl url = service.url(QStringLiteral("/p/loft.pelmoxmodel"));
    engine->setLoadIndefinite(true);
    network->loadRemoteModel(url);
    drainMainThread();
    // The screen that asked leaves: the scene's model goes, and the package must not come after it.
    spatial->event().send(SpatialEventBridge::RemoveModel{});
    ASSERT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
    ASSERT_TRUE(waitFor([&] { return QFileInfo(mountOf(url)).isDir(); }, 30000));
    drainMainThread();
    EXPECT_TRUE(model->calls.empty());
    EXPECT_FALSE(network->modelLoadProgress());

    // Asked again, it comes from the cache.
    load(url);
    ASSERT_EQ(model->calls.size(), 1u);
    EXPECT_EQ(model->calls.front().first, "load");
}
