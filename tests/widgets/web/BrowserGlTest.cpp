#include "tests/session/NoticeLog.h"
#include "tests/support/BrowserStandIn.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "session/Engine.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitButton.h"
#include "widgets/web/PelmoxSafariView.h"
#include "widgets/web/PelmoxWebView.h"
#include "widgets/web/WebViewStore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Starts from the JSON reply and replaces its whole header list; with a JSON content type the
// engine would not treat the body as a web page.
TestService::Reply html(const std::string &body)
{
    TestService::Reply reply = TestService::Reply::json(body);
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return reply;
}

// Milliseconds, for waits that depend on the web engine.
constexpr int webTimeout = 60000;

} // namespace

class BrowserGl : public ::testing::Test {
protected:
    // The page is declared last and so destroyed first, while the engine, notice log and service
    // still exist.
    TestService service;
    Engine engine{nullptr};
    NoticeLog notices{engine};
    BrowserStandIn browser;
    std::unique_ptr<PelmoxSafariView> page;

    BrowserGl()
    {
        // Page a has a title and three kinds of link: within the site, to a new window and to
        // another scheme. Page b has no title, which the title test relies on. The tall page pins
        // a red strip, 20 pixels high, to the bottom of the viewport.
        service.on("GET", "/site/a.html",
                   html("<html><head><title>Harbour Loft</title></head><body>"
                        "<a id='next' href='b.html'>Floor plan</a> "
                        "<a id='away' href='elsewhere.html' target='_blank'>Agency</a> "
                        "<a id='mail' href='mailto:desk@pelmox.test'>Write</a></body></html>"));
        service.on("GET", "/site/b.html", html("<html><body><p>Three rooms</p></body></html>"));
        service.on(
            "GET", "/site/tall.html",
            html("<html><head><title>Tall</title></head><body style='margin:0'>"
                 "<div style='position:fixed;bottom:0;height:20px;width:100%;background:red'></div></body></html>"));
    }

    // The colour scheme provider is shared by the whole process, so a setting left behind would
    // reach later tests.
    ~BrowserGl() override { ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::system); }

    void open(const QString &path)
    {
        // The new page is built before the assignment destroys the old one, so a second open() has
        // both alive for a moment.
        page = std::make_unique<PelmoxSafariView>(service.url(path), engine);
        page->resize(800, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    QWebEngineView *web() const { return page->store().webView(); }
    PelmoxWebView *bar() const { return page->browser(); }
    QString title() const { return bar()->titleLabel()->text(); }

    QVariant evaluate(const QString &script)
    {
        // The optional separates "no answer yet" from an answer that is itself an invalid
        // QVariant, such as undefined. After a timeout the caller gets an invalid QVariant and the
        // test is marked failed.
        std::optional<QVariant> result;
        web()->page()->runJavaScript(script, [&](const QVariant &value) { result = value; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, webTimeout));
        return result.value_or(QVariant());
    }

    // A real click (a user gesture) on an element of the page.
    // Clicks the element with the mouse until done() holds: a click that reaches the page before it
    // routes input is dropped by the web engine, so one click alone is not enough.
    template <class Done>
    bool clickElementUntil(const QString &id, Done done)
    {
        // The element's centre in viewport coordinates, used below as widget coordinates; the two
        // agree while the page is not zoomed. An element at x = 8 that is 60 wide gives 38. A
        // missing id makes the script throw, the list comes back empty and the function returns
        // false.
        const QVariantList box =
            evaluate(QStringLiteral("(() => { const r = document.getElementById('%1')"
                                    ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                         .arg(id))
                .toList();
        // The view passes its input to this inner widget; mouse events sent to the view itself
        // would not reach the document.
        QWidget *target = web()->focusProxy();
        if (box.size() != 2 || !target)
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < webTimeout) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
            // Waits up to two seconds before clicking again. The position is measured once, so the
            // element must stay put, and done() has to hold for good after one effective click,
            // however many were sent.
            if (waitFor(done, 2000))
                return true;
        }
        return false;
    }

    void click(KitButton *button)
    {
        // Aims at the middle of the button's body, which need not be the middle of the widget.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->bodyRect().center().toPoint());
    }
};

TEST_F(BrowserGl, TitleAndHistoryFollowLinksBackAndForward)
{
    open(QStringLiteral("/site/a.html"));
    ASSERT_TRUE(waitFor([&] { return title() == QStringLiteral("Harbour Loft"); }, webTimeout));
    EXPECT_EQ(service.requestsTo("/site/a.html").size(), 1u);
    EXPECT_FALSE(bar()->backButton()->isEnabled());
    EXPECT_FALSE(bar()->forwardButton()->isEnabled());

    // A user's click: pages a script opened are skipped by the history's back step.
    ASSERT_TRUE(clickElementUntil(QStringLiteral("next"),
                                  [&] { return web()->url().path() == QStringLiteral("/site/b.html"); }));
    ASSERT_TRUE(waitFor([&] { return bar()->backButton()->isEnabled(); }, webTimeout));
    EXPECT_EQ(title(), QString()); // no <title>: nothing, not the address
    EXPECT_FALSE(bar()->forwardButton()->isEnabled());

    click(bar()->backButton());
    // The title and the button states can change on different turns of the event loop, so both are
    // waited for together. Going forward again, the address is watched instead, since page b has
    // no title.
    ASSERT_TRUE(waitFor(
        [&] { return title() == QStringLiteral("Harbour Loft") && bar()->forwardButton()->isEnabled(); }, webTimeout));
    EXPECT_FALSE(bar()->backButton()->isEnabled());

    click(bar()->forwardButton());
    ASSERT_TRUE(waitFor(
        [&] { return web()->url().path() == QStringLiteral("/site/b.html") && !bar()->forwardButton()->isEnabled(); },
        webTimeout));
    EXPECT_TRUE(bar()->backButton()->isEnabled());
}

TEST_F(BrowserGl, NewWindowsGoToTheSystemBrowserAndOtherSchemesAreRefused)
{
    open(QStringLiteral("/site/a.html"));
    ASSERT_TRUE(waitFor([&] { return title() == QStringLiteral("Harbour Loft"); }, webTimeout));
    // A script's click is enough here, as no history step depends on it. The address must reach
    // the system browser while the service sees no request for it.
    evaluate(QStringLiteral("document.getElementById('away').click()"));
    ASSERT_TRUE(waitFor([&] { return !browser.opened.isEmpty(); }, webTimeout));
    EXPECT_EQ(browser.opened, QList<QUrl>{service.url(QStringLiteral("/site/elsewhere.html"))});
    EXPECT_TRUE(service.requestsTo("/site/elsewhere.html").empty());

    ASSERT_TRUE(clickElementUntil(QStringLiteral("mail"), [&] { return !notices.messages.isEmpty(); }));
    // The click may have been repeated and logged more than one notice, so the first is read and
    // the count is left alone.
    EXPECT_TRUE(notices.messages.front().startsWith(QStringLiteral("Page Not Opened / ")));
    EXPECT_EQ(web()->url().path(), QStringLiteral("/site/a.html"));

    // A page for another scheme loads nothing and says so.
    notices.messages.clear();
    page = std::make_unique<PelmoxSafariView>(QUrl(QStringLiteral("file:///etc/hostname")), engine);
    page->show();
    ASSERT_TRUE(waitFor([&] { return !notices.messages.isEmpty(); }));
    EXPECT_TRUE(web()->url().isEmpty());
}

TEST_F(BrowserGl, CloseEmptiesTheOverlayAndTheStorePrintsDeinitOnce)
{
    const auto overlay = std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website,
                                                           service.url(QStringLiteral("/site/a.html")));
    engine.setOverlayView(overlay);
    open(QStringLiteral("/site/a.html"));
    ASSERT_TRUE(waitFor([&] { return title() == QStringLiteral("Harbour Loft"); }, webTimeout));
    // Created after the overlay is set and the page has loaded, so it counts the changes from
    // closing alone.
    QSignalSpy changes(&engine, &InterfaceEngine::changed);
    click(bar()->closeButton());
    EXPECT_FALSE(engine.overlayView());
    EXPECT_EQ(changes.count(), 1);
    // Capturing starts just before the page is destroyed. Comparing the whole text proves both
    // that the line is printed and that it is printed once.
    StdoutCapture out;
    page.reset();
    EXPECT_EQ(out.text(), "Deinit\n");
}

TEST_F(BrowserGl, BackgroundFollowsTheSchemeAndThePageBottomStaysVisible)
{
    for (const auto setting : {ColorSchemeSetting::light, ColorSchemeSetting::dark}) {
        // Set before the page is built: the background is checked straight after opening, before
        // the document has loaded.
        ColorSchemeProvider::shared().setSetting(setting);
        open(QStringLiteral("/site/tall.html"));
        const QColor expected = setting == ColorSchemeSetting::dark ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_EQ(web()->page()->backgroundColor(), expected);
        ASSERT_TRUE(waitFor([&] { return title() == QStringLiteral("Tall"); }, webTimeout));
        // The page starts below the whole toolbar and ends at the browser's bottom edge.
        const QRect toolbar = bar()->toolbar()->geometry();
        EXPECT_EQ(toolbar.top(), 0);
        EXPECT_GE(toolbar.height(), bar()->toolbar()->sizeHint().height());
        for (const KitButton *button : {bar()->closeButton(), bar()->backButton(), bar()->forwardButton()})
            EXPECT_LE(button->mapTo(bar(), button->rect().bottomLeft()).y(), toolbar.bottom());
        // QRect::bottom() is the last row inside the toolbar, hence the + 1. A toolbar 52 high has
        // bottom 51, so the web view starts at 52 and is 600 - 51 - 1 = 548 high.
        EXPECT_EQ(web()->geometry(), QRect(0, toolbar.bottom() + 1, 800, 600 - toolbar.bottom() - 1));
        EXPECT_EQ(evaluate(QStringLiteral("window.innerHeight")).toInt(), 600 - toolbar.bottom() - 1);
        // Five pixels above the viewport's end falls inside the 20 pixel strip. Together with the
        // height check above, this shows that the page's bottom is not cut off.
        EXPECT_EQ(evaluate(QStringLiteral("document.elementFromPoint(10, window.innerHeight - 5).style.background"))
                      .toString(),
                  QStringLiteral("red"));
    }
}
