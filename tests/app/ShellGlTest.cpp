// Runs as the program does: no web engine linked, so the browser module is loaded on first use.
#include "tests/app/ShellWindowFixture.h"
#include "tests/support/BrowserStandIn.h"

#include "widgets/overlay/DocumentOverlay.h"
#include "scene/PelmoxSceneCoordinator.h"

#include "platform/scene/render/SceneView.h"

#include <QAbstractButton>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

using Kind = SpatialEventBridge::Case;

using ShellGl = ShellWindowFixture;

TEST_F(ShellGl, SnapshotShortcutWorksWhileTheSceneHasFocus)
{
    scene::render::SceneView *view = nullptr;
    openWindow([&] {
        view = PelmoxSceneCoordinator::makeView(app->spatial(), window->contentView());
        view->setGeometry(0, 0, 640, 400);
    });
    std::vector<Kind> sent;
    auto subscription = app->spatial().event().subscribe(
        [&](const SpatialEventBridge &e) { sent.push_back(e.kind()); });

    // Window shortcuts answer only in the active window. Other test programs share the X server and may
    // take activation away at any moment, so each press makes the window active in the application and
    // presses without a turn of the event loop in between.
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window.get());
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(view, Qt::Key_S, modifiers);
        drainMainThread();
    };
    press(Qt::ControlModifier);
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), Kind::takeSnapshot) == sent.end());
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Kind::takeSnapshot), 1);
}

// The window is composed through OpenGL from the start; what asks for that draws nothing and makes no
// context of its own.
TEST_F(ShellGl, TheWindowIsComposedThroughOpenGLWithoutAContextOfItsOwn)
{
    openWindow();
    const QList<QOpenGLWidget *> composed = window->findChildren<QOpenGLWidget *>();
    ASSERT_EQ(composed.size(), 1);
    EXPECT_FALSE(composed.front()->isVisible());
    EXPECT_EQ(composed.front()->context(), nullptr);
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::OpenGLSurface);
}

namespace {

constexpr QRgb pageColor = 0xff2a7f62;

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
           && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

class ShellBrowserGl : public ShellWindowFixture {
protected:
    ShellBrowserGl() { QCoreApplication::addLibraryPath(QStringLiteral(PELMOX_MODULE_BUILD_FOLDER)); }

    // A page in one colour that opens a second window as it loads.
    QUrl servePage()
    {
        const std::string other = service.baseURL().toStdString() + "/elsewhere";
        TestService::Reply page = TestService::Reply::json("<html><head><title>Showcase Brochure</title></head>"
                                                           "<body style=\"background:#2a7f62\" onload=\"window.open('"
                                                           + other + "')\"><p>Three rooms</p></body></html>");
        page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        service.on("GET", "/brochure.html", page);
        return QUrl(service.baseURL() + QStringLiteral("/brochure.html"));
    }

    void openWindowWithSceneView()
    {
        openWindow([&] {
            auto *view = PelmoxSceneCoordinator::makeView(app->spatial(), window->contentView());
            view->setGeometry(0, 0, 320, 200);
        });
    }

    void showPage(const QUrl &url)
    {
        app->engine().setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website, url));
    }

    DocumentOverlay &document() const { return window->rootOverlay()->documentOverlay(); }
};

TEST_F(ShellBrowserGl, WebPageLoadsOnFirstUseAndDrawsBesideASceneView)
{
    const QUrl url = servePage();
    BrowserStandIn systemBrowser;
    // The scene view makes the context everything shares, before its window shows.
    openWindowWithSceneView();
    EXPECT_TRUE(QOpenGLContext::globalShareContext());

    showPage(url);
    ASSERT_TRUE(waitFor([&] { return document().webPage() != nullptr; }));
    QWidget *page = document().webPage();
    EXPECT_STREQ(page->metaObject()->className(), "PelmoxSafariView");
    EXPECT_EQ(page->geometry(), document().rect());
    QWidget *webView = nullptr;
    for (auto *child : page->findChildren<QWidget *>())
        if (child->inherits("QWebEngineView"))
            webView = child;
    ASSERT_TRUE(webView);
    ASSERT_TRUE(
        waitFor([&] { return webView->property("title").toString() == QStringLiteral("Showcase Brochure"); }, 60000));
    EXPECT_EQ(service.requestsTo("/brochure.html").size(), 1u);
    // The window the page opens goes to the system browser.
    ASSERT_TRUE(waitFor([&] { return !systemBrowser.opened.isEmpty(); }, 30000));
    EXPECT_EQ(systemBrowser.opened, QList<QUrl>{QUrl(service.baseURL() + QStringLiteral("/elsewhere"))});
    // The page's own pixels reach the window, through the context the scene view made.
    const QPoint inside = webView->mapTo(window.get(), webView->rect().center());
    EXPECT_TRUE(waitFor([&] { return near(window->grab().toImage().pixel(inside), pageColor); }, 30000));

    // The browser's toolbar closes the page; the layer adds no control of its own.
    EXPECT_FALSE(document().closeButton());
    QAbstractButton *close = nullptr;
    for (auto *button : page->findChildren<QAbstractButton *>())
        if (button->toolTip() == QStringLiteral("Close"))
            close = button;
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(app->engine().overlayView());
    drainMainThread();
    EXPECT_FALSE(document().webPage());
}

TEST_F(ShellBrowserGl, WithoutTheBrowserModuleThePageOpensInTheSystemBrowser)
{
    QTemporaryDir empty;
    QCoreApplication::setLibraryPaths({empty.path()});
    const QUrl url = servePage();
    BrowserStandIn systemBrowser;
    openWindow();

    showPage(url);
    ASSERT_TRUE(waitFor([&] { return !app->engine().overlayView(); }));
    EXPECT_FALSE(document().webPage());
    EXPECT_EQ(systemBrowser.opened, QList<QUrl>{url});
    ASSERT_EQ(notices->messages.size(), 1);
    EXPECT_TRUE(
        notices->messages[0].startsWith(QStringLiteral("Page Not Opened / The in-app browser is not available (")));
    EXPECT_TRUE(notices->messages[0].endsWith(QStringLiteral("The page opened in your web browser.")));
}


TEST_F(ShellBrowserGl, WebPageOpensWithoutTheSandboxSwitchAndTheProgramLivesOn)
{
    // The page test above, run again in a process of its own whose environment lacks the switch that the
    // test command sets: as root, the browser module must turn the sandbox off itself and say so once.
    const QString switchName = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(switchName);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ShellBrowserGl.WebPageLoadsOnFirstUseAndDrawsBesideASceneView")});
    ASSERT_TRUE(child.waitForFinished(100000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(err);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(err);
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(out);
    const qsizetype warnings = err.count(QStringLiteral("without the web engine's sandbox"));
    EXPECT_EQ(warnings, geteuid() == 0 ? 1 : 0) << qPrintable(err);
}
