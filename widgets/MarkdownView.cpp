/*
 * Puts a Markdown text into a vertically scrolling page, nested as scroll area, page, stack and
 * text view, and routes its link clicks by scheme. The page's column layout sets the reading
 * width, while the stack adds the space below the text.
 */
#include "widgets/MarkdownView.h"

#include "widgets/PageColumn.h"

#include "service/account/InterfaceEngine.h"
#include "platform/http/WebUrl.h"
#include "platform/markdown/MarkdownTextView.h"

#include <QDesktopServices>
#include <QVBoxLayout>

MarkdownView::MarkdownView(const QString &string, InterfaceEngine &engine, QWidget *parent)
    : QScrollArea(parent), engine_(engine)
{
    // Made inside their parents, so that each is laid out from the first pass on.
    auto *page = new QWidget(this);
    auto *stack = new QWidget(page);
    text_ = new markdown::MarkdownTextView(stack);

    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    text_->setMarkdown(string);
    connect(text_, &markdown::MarkdownTextView::linkActivated, this, &MarkdownView::openLink);

    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, bottomPadding);
    stackLayout->addWidget(text_);

    auto *column = new PageColumn(page);
    column->setContent(stack);
    // setWidget takes ownership of the page and switches its background filling on, so the page
    // gets its layout before this call and the filling is switched off after it.
    setWidget(page);
    page->setAutoFillBackground(false); // the window's background shows through
    viewport()->setAutoFillBackground(false);
}

void MarkdownView::openLink(const QUrl &url)
{
    if (http::isWebURL(url))
        engine_.showWebPage(url);
    else if (url.scheme() == u"mailto")
        QDesktopServices::openUrl(url);
}

#include "moc_MarkdownView.cpp"
