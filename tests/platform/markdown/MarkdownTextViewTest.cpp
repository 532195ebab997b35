/*
 * Tests the Markdown widget as a user meets it: a real mouse click on a rendered link, and the
 * height it asks for at a given width. The click goes to the inner text browser and must come out
 * as a signal carrying the URL.
 */
#include "platform/markdown/MarkdownTextView.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

using markdown::MarkdownTextView;

namespace {

TEST(MarkdownTextView, ReportsClickedLinksWithoutOpeningThem)
{
    MarkdownTextView view;
    view.resize(400, 200);
    view.setMarkdown("[Open the showcase](https://example.com/showcase) please");
    view.show();
    // The click position depends on a finished layout, so the window must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &MarkdownTextView::linkActivated);

    auto *browser = view.findChild<QTextBrowser *>();
    ASSERT_NE(browser, nullptr);
    QTextCursor cursor(view.document());
    // Position 3 is inside the word "Open", hence on the link.
    cursor.setPosition(3);
    const QPoint onLink = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, onLink);

    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toUrl(), QUrl("https://example.com/showcase"));
    // An empty source shows that the browser did not navigate to the link itself.
    EXPECT_EQ(browser->source(), QUrl());
    EXPECT_EQ(view.markdown(), "[Open the showcase](https://example.com/showcase) please");
}

TEST(MarkdownTextView, IsAsTallAsItsText)
{
    MarkdownTextView view;
    EXPECT_TRUE(view.hasHeightForWidth());
    QString text;
    for (int i = 0; i < 20; ++i)
        text += "A paragraph long enough to wrap onto more than one line when the column is narrow.\n\n";
    view.setMarkdown(text);
    const int wide = view.heightForWidth(900);
    const int narrow = view.heightForWidth(300);
    // Twenty paragraphs need at least one line each, even when none of them wraps.
    EXPECT_GT(wide, 20 * view.fontMetrics().height());
    EXPECT_GT(narrow, wide);

    view.setMarkdown("");
    EXPECT_LT(view.heightForWidth(300), 2 * view.fontMetrics().height());
}

} // namespace
