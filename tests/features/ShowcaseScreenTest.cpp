#include "tests/app/shell/ShellWindowFixture.h"

#include "features/viewer/DrawerView.h"
#include "features/viewer/ShowcaseView.h"

#include "OrvCore/UrmCore/JsonCoding.h"

#include <functional>

namespace {

constexpr const char *screenShowcaseID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

std::string showcaseJSON(const std::string &modelURL)
{
    Showcase::Global record;
    record.micro.id = Uuid::parse(screenShowcaseID);
    record.micro.title = "Harbour Loft";
    record.micro.modelURL = modelURL;
    return json_coding::encodeString(record);
}

} // namespace

class ShowcaseScreen : public ShellWindowFixture {
protected:
    ShowcaseView *screen() const
    {
        return qobject_cast<ShowcaseView *>(content().navigationStack()->screen());
    }

    void open()
    {
        app->network().fetchShowcase(QString::fromLatin1(screenShowcaseID));
        ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    }
};

TEST_F(ShowcaseScreen, FailuresStopTheIndicatorAndSayWhat)
{
    openWindow();
    const std::string path = std::string("/showcase/") + screenShowcaseID;
    service.on("GET", "/files/error-page.pelmoxmodel", TestService::Reply::fixture("error-page.html"));
    const struct {
        const char *what;
        TestService::Reply reply;
        const char *message;
    } cases[] = {
        {"the record request fails", TestService::Reply::json("{}", 500), "Networking Error / Unknown Error"},
        {"a model address that is not http(s)", TestService::Reply::json(showcaseJSON("file:///etc/passwd")),
         "Networking Error / Could not decode model URL"},
        {"a package that does not unpack",
         TestService::Reply::json(showcaseJSON(service.url(QStringLiteral("/files/error-page.pelmoxmodel")).toString().toStdString())),
         "Networking Error / "},
    };
    for (const auto &c : cases) {
        service.on("GET", path, c.reply);
        notices->messages.clear();
        open();
        ShowcaseView &view = *screen();
        // The failure may already have arrived: only its outcome is checked.
        ASSERT_TRUE(waitFor([&] { return view.failed(); }, 30000)) << c.what;
        drainMainThread();
        EXPECT_FALSE(view.showsLoadingIndicator()) << c.what;
        EXPECT_FALSE(app->engine().loadIndefinite()) << c.what;
        EXPECT_FALSE(app->network().modelLoadProgress()) << c.what;
        ASSERT_FALSE(notices->messages.isEmpty()) << c.what;
        EXPECT_TRUE(notices->messages.back().startsWith(QString::fromLatin1(c.message)))
            << c.what << ": " << notices->messages.back().toStdString();
        app->engine().setNavigationView(nullptr);
        drainMainThread();
    }
}

TEST_F(ShowcaseScreen, PreviewOpensTheSampleShowcaseOnTheSampleLoftWithoutARequest)
{
    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    const std::size_t before = service.requestCount();
    app->network().fetchShowcase(QStringLiteral("0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"));
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    ShowcaseView &view = *screen();
    ASSERT_TRUE(waitFor([&] { return app->spatial().boundingBox().has_value(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return !view.showsLoadingIndicator(); }));
    // The sample record gives the drawer its showcase tab; the tour is the sample's.
    view.drawer().refresh();
    EXPECT_EQ(view.drawer().tabs().front().mode, Spatial::Mode::showcase);
    ASSERT_TRUE(app->spatial().tour());
    EXPECT_EQ(app->spatial().tour()->size(), 3u);
    drainMainThread();
    EXPECT_EQ(service.requestCount(), before);
    qunsetenv("PELMOX_PREVIEW");
}
