/*
 * Lays out a single widget as a centred column with a bounded width, a top inset, and padding at
 * the sides and bottom. Setting content replaces the previous widget; heightForWidth then measures
 * the column and setGeometry places it, both by the same width formula.
 */
#include "widgets/PageColumn.h"

#include "ui-kit/GlobalLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr int topInset = int(globalPageTopPadding) + defaultPadding;

} // namespace

PageColumn::PageColumn(QWidget *parent) : QLayout(parent)
{
    setContentsMargins({});
}

PageColumn::~PageColumn() = default;

void PageColumn::setContent(QWidget *content)
{
    // Destroying a layout item leaves its widget alive, so the old widget is deleted separately,
    // once control returns to the event loop.
    if (item_ && item_->widget())
        item_->widget()->deleteLater();
    item_.reset();
    addWidget(content);
}

void PageColumn::addItem(QLayoutItem *item)
{
    item_.reset(item);
}

int PageColumn::count() const
{
    return item_ ? 1 : 0;
}

QLayoutItem *PageColumn::itemAt(int index) const
{
    return index == 0 ? item_.get() : nullptr;
}

QLayoutItem *PageColumn::takeAt(int index)
{
    // Ownership passes to the caller, as QLayout expects of takeAt.
    return index == 0 ? item_.release() : nullptr;
}

int PageColumn::contentHeight(int width) const
{
    if (!item_)
        return 0;
    return item_->hasHeightForWidth() ? item_->heightForWidth(width) : item_->sizeHint().height();
}

QRect PageColumn::contentRect(const QRect &rect) const
{
    const int width = std::max(0, std::min(contentMaxWidth, rect.width() - 2 * defaultPadding));
    const int x = rect.x() + (rect.width() - width) / 2;
    return {x, rect.y() + topInset, width, contentHeight(width)};
}

int PageColumn::heightForWidth(int width) const
{
    // Must match the width in contentRect; otherwise wrapped text would be measured at one width
    // and placed at another.
    const int columnWidth = std::max(0, std::min(contentMaxWidth, width - 2 * defaultPadding));
    return topInset + contentHeight(columnWidth) + defaultPadding;
}

QSize PageColumn::sizeHint() const
{
    const int width = contentMaxWidth + 2 * defaultPadding;
    return {width, heightForWidth(width)};
}

QSize PageColumn::minimumSize() const
{
    return {2 * defaultPadding, topInset + defaultPadding};
}

void PageColumn::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (item_)
        item_->setGeometry(contentRect(rect));
}
