/*
 * Exercises the main window with a live scene view and with a web page loaded into its overlay.
 * One test sends keys to the focused scene and watches for the snapshot event; the other follows a
 * page from the local test service into the overlay and back out through the toolbar's close
 * button. Both poll, since focus, loading and new windows are settled outside the test's own
 * calls.
 */
#include "tests/app/shell/ShellWindowFixture.h"
#include "tests/support/BrowserStandIn.h"

#include "client-ui/DocumentOverlay.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "ui-kit/KitButton.h"
#include "views/web/PelmoxSafariView.h"
#include "views/web/PelmoxWebView.h"
#include "views/web/WebViewStore.h"

#include "platform/scene/render/SceneView.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

using Kind = SpatialEventBridge::Case;

using ShellGl = ShellWindowFixture;

TEST_F(ShellGl, SnapshotShortcutWorksWhileTheSceneHasFocus)
{
    scene::render::SceneView *view = nullptr;
    // The callback runs inside openWindow(), once the window exists but before it shows, so the
    // content view can be the parent and view is set when the call returns.
    openWindow([&] {
        view = PelmoxSceneCoordinator::makeView(app->spatial(), window->contentView());
        view->setGeometry(0, 0, 640, 400);
    });
    std::vector<Kind> sent;
    auto subscription = app->spatial().event().subscribe([&](const SpatialEventBridge &e) { sent.push_back(e.kind()); });

    // Window shortcuts answer only in the active window; without a window manager the X server may
    // take activation away while the view sets itself up, so each press waits for it.
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view->setFocus();
        ASSERT_TRUE(waitFor([&] { return view->hasFocus(); }));
        QTest::keyClick(view, Qt::Key_S, modifiers);
        drainMainThread();
    };
    press(Qt::ControlModifier);
    // Plain Ctrl+S must send no snapshot. It is pressed first, so the single event counted below
    // can only come from Ctrl+Shift+S.
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), Kind::takeSnapshot) == sent.end());
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Kind::takeSnapshot), 1);
}

TEST_F(ShellGl, WebOverlayLoadsAServicePageAndSendsNewWindowsToTheBrowser)
{
    TestService::Reply page = TestService::Reply::json(
        "<html><head><title>Showcase Brochure</title></head><body><p>Three rooms</p></body></html>");
    // Replaces whatever headers the json helper set, so that the body is served and parsed as
    // HTML.
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    service.on("GET", "/brochure.html", page);
    // Has to be in place before the page opens its window, as it records the addresses handed to
    // the browser.
    BrowserStandIn browser;
    openWindow();
    DocumentOverlay &document = window->rootOverlay()->documentOverlay();
    const QUrl url(service.baseURL() + QStringLiteral("/brochure.html"));
    app->engine().setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website, url));
    ASSERT_TRUE(waitFor([&] { return document.webPage() != nullptr; }));
    auto *web = qobject_cast<PelmoxSafariView *>(document.webPage());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->geometry(), document.rect());
    QWebEngineView *view = web->store().webView();
    // The title comes from the served HTML, so seeing it shows that the page was fetched and
    // parsed.
    ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("Showcase Brochure"); }, 60000));
    // A second request would mean that the overlay loaded the address twice.
    EXPECT_EQ(service.requestsTo("/brochure.html").size(), 1u);
    // The browser's toolbar closes the page; the layer adds no control of its own.
    EXPECT_FALSE(document.closeButton());

    // A window the page opens goes to the system browser, not into the application.
    const QString other = service.baseURL() + QStringLiteral("/elsewhere");
    // Run inside the page, so the new window takes the same route as one opened by the page's own
    // script.
    view->page()->runJavaScript(QStringLiteral("window.open('%1')").arg(other));
    ASSERT_TRUE(waitFor([&] { return !browser.opened.isEmpty(); }, 30000));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(other)});

    KitButton *close = web->browser()->closeButton();
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(app->engine().overlayView());
    drainMainThread();
    EXPECT_FALSE(document.webPage());
}
