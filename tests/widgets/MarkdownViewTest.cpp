#include "tests/support/QtWait.h"

#include "session/Engine.h"
#include "platform/markdown/MarkdownTextView.h"
#include "ui-kit/GlobalLayout.h"
#include "widgets/MarkdownView.h"
#include "widgets/PageColumn.h"

#include <QDesktopServices>
#include <QScrollBar>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Stands in for the mail client.
class MailStandIn : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process and calls the slot by its name, so "open"
    // must remain an invokable slot of this class.
    MailStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // Without this, a mailto link opened after the test would still be directed at a destroyed
    // object.
    ~MailStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text +=
            QStringLiteral("Paragraph %1 of the showcase's story, long enough to wrap at narrow widths.\n\n").arg(i);
    return text;
}

} // namespace

class MarkdownViewTest : public ::testing::Test {
protected:
    Engine engine{nullptr};

    // The text's place in the scrolled page.
    static QRect textRect(MarkdownView &view)
    {
        // Mapped to the scrolled page widget, not to the view, so the rectangle stays the same
        // whatever the scroll position.
        QWidget *text = view.textView();
        return QRect(text->mapTo(view.widget(), QPoint()), text->size());
    }

    static void show(MarkdownView &view, int width)
    {
        // The size is set before showing, and pending events are processed afterwards, so the
        // layout is up to date when a test measures it.
        view.resize(width, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
    }
};

TEST_F(MarkdownViewTest, ColumnIsCentredAndLimitedAtWideAndNarrowWindows)
{
    const struct {
        // The wide window is capped by the maximum content width. The narrow one leaves the column
        // the window's 500 pixels less the padding on both sides.
        int width;
        int columnWidth;
    } cases[] = {{1280, contentMaxWidth}, {500, 500 - 2 * defaultPadding}};
    for (const auto &c : cases) {
        MarkdownView view(QStringLiteral("# Harbour Loft\n\nThree rooms over the water."), engine);
        show(view, c.width);
        const QRect rect = textRect(view);
        EXPECT_EQ(rect.width(), c.columnWidth) << c.width;
        // Half of what the column leaves over. For the 500-pixel window that is exactly one
        // defaultPadding.
        EXPECT_EQ(rect.x(), (c.width - c.columnWidth) / 2) << c.width;
        EXPECT_EQ(rect.y(), int(globalPageTopPadding) + defaultPadding) << c.width;
    }
}

TEST_F(MarkdownViewTest, EmptyTextKeepsTheTopPadding)
{
    MarkdownView view(QString(), engine);
    show(view, 800);
    EXPECT_EQ(textRect(view).y(), int(globalPageTopPadding) + defaultPadding);
    // A maximum of 0 means the padding alone doesn't make the empty page scroll.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST_F(MarkdownViewTest, LongTextScrollsWithRoomBelowItsEnd)
{
    MarkdownView view(paragraphs(80), engine);
    show(view, 600);
    QScrollBar *bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    const QRect rect = textRect(view);
    // QRect::bottom() is top + height - 1, hence the extra 1 when counting the pixels below the
    // text.
    EXPECT_EQ(view.widget()->height() - rect.bottom() - 1, MarkdownView::bottomPadding + defaultPadding);
    bar->setValue(bar->maximum());
    // Scrolled to its end, the page has moved up by the full scroll range.
    EXPECT_EQ(view.widget()->y(), -bar->maximum());
}

TEST_F(MarkdownViewTest, NoScriptOrJavascriptLinkSurvives)
{
    // Three ways in for script are mixed with one ordinary link: a script element, a markdown link
    // and a raw HTML anchor. The ordinary link must survive, so dropping every link wouldn't pass.
    MarkdownView view(QStringLiteral("<script>alert(1)</script>\n\n[click](javascript:alert(2)) "
                                     "<a href=\"javascript:alert(3)\">raw</a> [ok](https://pelmox.test/a)"),
                      engine);
    const QString html = view.textView()->document()->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("https://pelmox.test/a")));
}

TEST_F(MarkdownViewTest, LinksOpenTheBrowserOverlayOrTheMailClient)
{
    MailStandIn mail;
    MarkdownView view(QStringLiteral("text"), engine);
    const struct {
        QUrl url;
        bool overlay;
        bool mail;
    } cases[] = {
        {QUrl(QStringLiteral("https://pelmox.test/loft")), true, false},
        {QUrl(QStringLiteral("http://pelmox.test/loft")), true, false},
        {QUrl(QStringLiteral("mailto:desk@pelmox.test")), false, true},
        {QUrl(QStringLiteral("javascript:alert(1)")), false, false},
        {QUrl(QStringLiteral("file:///etc/passwd")), false, false},
    };
    for (const auto &c : cases) {
        // Both outlets are reset for each address, so a result can't be left over from the
        // previous case.
        engine.setOverlayView(nullptr);
        mail.opened.clear();
        // Emitting the signal directly tests the routing by itself; the page's text doesn't need
        // to contain the link.
        Q_EMIT view.textView()->linkActivated(c.url);
        // The cast gives null both for no overlay and for an overlay of another type.
        const auto *mode = dynamic_cast<const OverlayViewMode *>(engine.overlayView().get());
        EXPECT_EQ(mode != nullptr, c.overlay) << c.url.toString().toStdString();
        if (mode) {
            EXPECT_EQ(mode->kind, OverlayViewMode::Kind::website);
            EXPECT_EQ(mode->url, c.url);
        }
        // True only when exactly this one address reached the mail handler, which also rules out a
        // second opening.
        EXPECT_EQ(mail.opened == QList<QUrl>{c.url}, c.mail) << c.url.toString().toStdString();
    }
}

#include "MarkdownViewTest.moc"
