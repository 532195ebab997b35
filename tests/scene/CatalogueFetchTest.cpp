#include "tests/service/TestCore.h"
#include "tests/support/RecordingModule.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "foundation/coding/JsonCoding.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The REST client side of the hub over the local test service.
class TestNetwork : public QObject, public TestCore, public SpatialNetwork {
public:
    using TestCore::TestCore;

    OrvCore &requestRoutine() override { return *this; }
    std::optional<QString> bearerToken() override { return token; }
    void setLoading(bool) override {}
    void downloadToCache(const QUrl &, CachedFile completion) override { completion(std::nullopt); }
    std::optional<QString> cachedFile(const QUrl &) override { return std::nullopt; }

    std::optional<QString> token;
};

class TestEngine : public QObject, public SpatialEngine {
public:
    SpatialNetwork *spatialNetwork() const override { return network; }
    void notify(NotificationItem) override {}
    SpatialNetwork *network = nullptr;
};

SkyboxGroup skyGroup(const char *title)
{
    SkyboxData::Micro sky;
    sky.title = title;
    sky.category = SkyboxCategory::night;
    return SkyboxGroup{SkyboxCategory::night, {sky}};
}

FurnitureGroup furnitureGroup(const char *title)
{
    FurnitureData::Micro item;
    item.title = title;
    return FurnitureGroup{item.category, {item}};
}

MaterialGroup materialGroup(const char *title)
{
    MaterialData::Micro item;
    item.title = title;
    return MaterialGroup{item.category, {item}};
}

struct Family {
    const char *path;
    std::string reply; // one group with one item titled "Served"
    std::function<void(Spatial &)> fetch;
    std::function<std::optional<std::string>(const Spatial &)> firstTitle;
};

template <class Group>
std::optional<std::string> firstTitle(const std::optional<std::vector<Group>> &groups)
{
    if (!groups || groups->empty() || groups->front().data.empty())
        return std::nullopt;
    return groups->front().data.front().title;
}

std::vector<Family> families()
{
    return {
        {"/assets/skyboxes", json_coding::encodeString(std::vector{skyGroup("Served")}),
         [](Spatial &s) { s.fetchSkyboxes(); }, [](const Spatial &s) { return firstTitle(s.skyboxGroups()); }},
        {"/assets/furniture", json_coding::encodeString(std::vector{furnitureGroup("Served")}),
         [](Spatial &s) { s.fetchFurniture(); }, [](const Spatial &s) { return firstTitle(s.furnitureGroups()); }},
        {"/assets/materials", json_coding::encodeString(std::vector{materialGroup("Served")}),
         [](Spatial &s) { s.fetchMaterials(); }, [](const Spatial &s) { return firstTitle(s.materialGroups()); }},
    };
}

class CatalogueFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.network = &network;
        spatial.setEngine(&engine);
        spatial.setNetwork(&network);
    }

    // Gives a request that should not be sent time to arrive.
    void settle() { QTest::qWait(150); }

    TestService service;
    TestNetwork network{service.baseURL()};
    TestEngine engine;
    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
};

} // namespace

TEST_F(CatalogueFetch, EachFamilyIsFetchedWithTheTokenAndReplacesItsGroups)
{
    network.token = QStringLiteral("tok-123");
    for (const Family &family : families()) {
        SCOPED_TRACE(family.path);
        service.clearLog();
        service.on("GET", family.path, TestService::Reply::json(family.reply));
        QSignalSpy changed(&spatial, &Spatial::changed);

        family.fetch(spatial);
        EXPECT_FALSE(family.firstTitle(spatial)) << "the reply arrives later, on the main thread";
        ASSERT_TRUE(waitFor([&] { return family.firstTitle(spatial).has_value(); }));

        EXPECT_EQ(family.firstTitle(spatial), "Served");
        EXPECT_EQ(changed.count(), 1);
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, family.path);
        EXPECT_EQ(requests[0].header("authorization"), "Bearer tok-123");
        EXPECT_TRUE(requests[0].body.empty());
    }
    EXPECT_TRUE(network.errors.empty());
}

TEST_F(CatalogueFetch, ALaterReplyReplacesTheGroupsAndWithoutATokenNoneIsSent)
{
    service.onSequence("GET", "/assets/skyboxes",
                       {TestService::Reply::json(json_coding::encodeString(std::vector{skyGroup("First")})),
                        TestService::Reply::json(json_coding::encodeString(std::vector{skyGroup("Second")}))});
    spatial.fetchSkyboxes();
    ASSERT_TRUE(waitFor([&] { return firstTitle(spatial.skyboxGroups()) == "First"; }));
    spatial.fetchSkyboxes();
    ASSERT_TRUE(waitFor([&] { return firstTitle(spatial.skyboxGroups()) == "Second"; }));
    for (const auto &request : service.requests())
        EXPECT_FALSE(request.hasHeader("authorization"));
}

TEST_F(CatalogueFetch, AFailedFetchKeepsTheGroupsAndIsReportedByTheRequestRoutine)
{
    const std::vector<SkyboxGroup> kept{skyGroup("Kept")};
    spatial.setSkyboxGroups(kept);
    for (const TestService::Reply &reply :
         {TestService::Reply::json(R"({"reason":"down"})", 500), TestService::Reply::json(R"([{"category":7}])"),
          TestService::Reply::dropped()}) {
        network.errors.clear();
        service.on("GET", "/assets/skyboxes", reply);
        spatial.fetchSkyboxes();
        ASSERT_TRUE(waitFor([&] { return !network.errors.empty(); }));
        EXPECT_EQ(spatial.skyboxGroups(), kept);
    }
}

TEST_F(CatalogueFetch, NothingIsSentWithoutAnEngineOrItsNetwork)
{
    service.on("GET", "/assets/skyboxes", TestService::Reply::json("[]"));
    const std::pair<const char *, std::function<void()>> unlinked[] = {
        {"no engine linked", [&] { spatial.setEngine({}); }},
        {"engine without a network", [&] { engine.network = nullptr; }},
        {"engine gone",
         [&] {
             auto gone = std::make_unique<TestEngine>();
             gone->network = &network;
             spatial.setEngine(gone.get());
         }},
    };
    for (const auto &[name, unlink] : unlinked) {
        SCOPED_TRACE(name);
        SetUp();
        unlink();
        spatial.loadPreviewSkyboxes();
        settle();
        EXPECT_EQ(service.requestCount(), 0u);
        EXPECT_FALSE(spatial.skyboxGroups());
        EXPECT_TRUE(network.errors.empty());
    }
}

TEST_F(CatalogueFetch, PreviewModeSendsNothing)
{
    service.on("GET", "/assets/skyboxes", TestService::Reply::json("[]"));
    qputenv("PELMOX_PREVIEW", "1");
    spatial.loadPreviewSkyboxes();
    qunsetenv("PELMOX_PREVIEW");
    settle();
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_TRUE(spatial.skyboxGroups()) << "the sample skies";
}

TEST_F(CatalogueFetch, AReplyAfterTheHubIsGoneIsDropped)
{
    auto reply = TestService::Reply::json(json_coding::encodeString(std::vector{skyGroup("Late")}));
    reply.delay = std::chrono::milliseconds(100);
    service.on("GET", "/assets/skyboxes", reply);
    auto hub = std::make_unique<Spatial>(recordingModules(log, scheduler));
    hub->setEngine(&engine);
    hub->fetchSkyboxes();
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
    hub.reset();
    QTest::qWait(300);
    EXPECT_TRUE(network.errors.empty());
}
