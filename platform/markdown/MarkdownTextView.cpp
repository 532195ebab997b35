/*
 * Hosts a child text browser that fills the widget, and works out how tall its document is at a
 * given width. setMarkdown renders into the browser's document and clears the cached measure,
 * which heightForWidth fills again from a clone. Font and palette changes go back through
 * setMarkdown with the stored text.
 */
#include "platform/markdown/MarkdownTextView.h"

#include "platform/markdown/MarkdownRenderer.h"

#include <QEvent>
#include <QTextBrowser>
#include <QResizeEvent>

#include <cmath>
#include <memory>

namespace markdown {

class MarkdownTextView::Browser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Answers every request with an empty variant, so an image named in the document is neither
    // read from disk nor fetched.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

MarkdownTextView::MarkdownTextView(QWidget *parent) : QWidget(parent), browser_(new Browser(this))
{
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->viewport()->setAutoFillBackground(false);
    browser_->setAutoFillBackground(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &MarkdownTextView::linkActivated);

    // No layout of its own: a layout's height would stand in for heightForWidth in the parent's.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MarkdownTextView::~MarkdownTextView() = default;

void MarkdownTextView::setMarkdown(const QString &markdown)
{
    markdown_ = markdown;
    // The width goes back to -1, so the new text is measured even when the next width asked for is
    // the old one.
    measured_ = {};
    // Set before rendering, because the renderer takes its sizes from this font.
    document()->setDefaultFont(font());
    MarkdownRenderer::render(markdown, *document());
    updateGeometry();
}

QTextDocument *MarkdownTextView::document() const
{
    return browser_->document();
}

int MarkdownTextView::heightForWidth(int width) const
{
    // The shown document lays itself out lazily; a copy without a view lays out at once.
    if (measured_.width != width) {
        const std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setDocumentMargin(document()->documentMargin());
        copy->setTextWidth(width);
        // Rounded up so the last line keeps its full height: 40.2 becomes 41.
        measured_ = {width, int(std::ceil(copy->size().height()))};
    }
    return measured_.height;
}

QSize MarkdownTextView::sizeHint() const
{
    const int width = int(std::ceil(document()->idealWidth()));
    return {width, heightForWidth(width)};
}

QSize MarkdownTextView::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With no layout installed, the browser gets its size only here.
    browser_->setGeometry(rect());
}

void MarkdownTextView::changeEvent(QEvent *event)
{
    // Sizes and colours derive from the font and palette at render time.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        setMarkdown(markdown_);
    QWidget::changeEvent(event);
}

} // namespace markdown

#include "moc_MarkdownTextView.cpp"
