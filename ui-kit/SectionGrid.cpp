/*
 * Lays out sections in columns and keeps widgets only for the cells near the viewport. New
 * sections, a new width or a changed header lead to relayout(), which stores the result of place()
 * in placement_; updateCells() then matches live_ to it, and scrolling runs that second step
 * alone. Cells ahead of the view are left to makeNextAhead(). Scroll requests wait in
 * pendingSection_ and are tried again whenever the grid shows or is resized, or the viewport's
 * size or the scroll range changes.
 */
#include "ui-kit/SectionGrid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Cells are dropped beyond two screens of the viewport.
constexpr double keepScreens = 2;

double headerHeight(const QWidget &header, double width)
{
    return header.hasHeightForWidth() ? header.heightForWidth(int(std::ceil(width))) : header.sizeHint().height();
}

} // namespace

SectionGrid::SectionGrid(Style style, QWidget *parent) : QWidget(parent), style_(std::move(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    connect(&scrollPosition_, &AnimatedValue::valueChanged, this, [this](double value) {
        if (scrollArea_)
            scrollArea_->verticalScrollBar()->setValue(int(std::lround(value)));
    });
}

void SectionGrid::setSections(std::vector<Section> sections)
{
    // The keys in live_ are positions in the old sections, so the cells go before the new sections
    // arrive. The old headers are deleted here too, so a header that was already in the grid must
    // not be passed in again.
    for (auto &[key, widget] : live_)
        delete widget;
    live_.clear();
    for (Section &section : sections_)
        delete section.header;
    sections_ = std::move(sections);
    for (Section &section : sections_) {
        if (section.header) {
            section.header->setParent(this);
            // A LayoutRequest that reaches the header is seen by eventFilter(), which asks for a
            // relayout, so the grid follows a header whose height changes.
            section.header->installEventFilter(this);
            section.header->show();
        }
    }
    relayout();
}

QWidget *SectionGrid::cell(int section, int index) const
{
    const auto it = live_.find({section, index});
    return it == live_.end() ? nullptr : it->second;
}

waterfall::GridPlacement SectionGrid::place(double width) const
{
    const double inner = width - style_.padding.left() - style_.padding.right();
    // The column width has to be known before the cells are measured, because their height
    // functions take it. A section without a height function gets cells of height 0.
    const waterfall::Columns columns = waterfall::adaptiveColumns(inner, style_.spacing, style_.columns);
    std::vector<waterfall::SectionSizes> sizes;
    sizes.reserve(sections_.size());
    for (const Section &section : sections_) {
        waterfall::SectionSizes size;
        if (section.header)
            size.headerHeight = headerHeight(*section.header, inner);
        // A negative count is taken as 0; cast to an unsigned size it would ask for a huge
        // reservation.
        size.cellHeights.reserve(std::size_t(std::max(0, section.count)));
        for (int i = 0; i < section.count; ++i)
            size.cellHeights.push_back(section.height ? section.height(i, columns.width) : 0.0);
        sizes.push_back(std::move(size));
    }
    return waterfall::placeSections(inner, style_.spacing, style_.columns, sizes);
}

int SectionGrid::heightFor(int width) const
{
    return int(std::ceil(place(width).height + style_.padding.top() + style_.padding.bottom()));
}

QSize SectionGrid::sizeHint() const
{
    const int width = int(std::ceil(style_.columns.minimum + style_.padding.left() + style_.padding.right()));
    return {width, minimumHeight()};
}

QSize SectionGrid::minimumSizeHint() const
{
    return {int(std::ceil(style_.padding.left() + style_.padding.right())), minimumHeight()};
}

void SectionGrid::relayout()
{
    // The placement depends on the width alone, so the change of height that the new minimum below
    // may cause leads to the same placement again.
    placement_ = place(width());
    const QPointF origin(style_.padding.left(), style_.padding.top());
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (sections_[s].header && placement_.sections[s].header)
            sections_[s].header->setGeometry(placement_.sections[s].header->translated(origin).toAlignedRect());
    setMinimumHeight(int(std::ceil(placement_.height + style_.padding.top() + style_.padding.bottom())));
    updateCells();
}

QRectF SectionGrid::window(double screens) const
{
    const QPointF origin(style_.padding.left(), style_.padding.top());
    if (!scrollArea_)
        return QRectF(rect()).adjusted(0, -1, 0, 1).translated(-origin);
    const QWidget *viewport = scrollArea_->viewport();
    // The viewport's rectangle in the grid's own coordinates. With no padding, a viewport 600 high
    // that starts 1000 down the grid covers 1000 to 1600; with 2 screens of reach the window runs
    // from -200 to 2800.
    const QRectF visible(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    const double reach = visible.height() * screens;
    return visible.adjusted(0, -reach, 0, reach).translated(-origin);
}

void SectionGrid::updateCells()
{
    // Nothing is made before the grid shows in its place.
    if (!isVisible())
        return;
    // Cells are kept for longer than the default reach at which they are made, so a short scroll
    // back and forth does not delete cells and build them again.
    const QRectF keep = window(keepScreens);
    for (auto it = live_.begin(); it != live_.end();) {
        const auto [s, i] = it->first;
        // The bounds are checked before the placement is indexed; a cell whose key has no place in
        // it is deleted.
        const bool placed = std::size_t(s) < placement_.sections.size()
                            && std::size_t(i) < placement_.sections[std::size_t(s)].cells.size();
        if (!placed || !placement_.sections[std::size_t(s)].cells[std::size_t(i)].intersects(keep)) {
            delete it->second;
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Key &key : missingCells(window(0)))
        makeCell(key);
    if (!missingCells(window(style_.makeAhead)).empty())
        makeAheadLater_.request();
    const QPointF origin(style_.padding.left(), style_.padding.top());
    // Cells that outlived a relayout still have their old geometry. Every key left in live_ has a
    // place, since the loop above removed the others.
    for (const auto &[key, widget] : live_)
        widget->setGeometry(placement_.sections[std::size_t(key.first)]
                                .cells[std::size_t(key.second)]
                                .translated(origin)
                                .toAlignedRect());
}

std::vector<SectionGrid::Key> SectionGrid::missingCells(const QRectF &area) const
{
    std::vector<Key> missing;
    const int columns = placement_.columns.count;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (!sections_[s].make)
            continue;
        const auto &rows = placement_.sections[s].rows;
        // Rows are ordered: the first that ends below the area's top, up to the last that starts above its bottom.
        auto row = std::lower_bound(rows.begin(), rows.end(), area.top(),
                                    [](const auto &r, double top) { return r.second < top; });
        for (; row != rows.end() && row->first <= area.bottom(); ++row) {
            // The row number gives the cell indexes: with 3 columns and 8 cells, row 2 starts at 6
            // and ends before min(8, 9), which yields cells 6 and 7.
            const int first = int(row - rows.begin()) * columns;
            const int last = std::min(sections_[s].count, first + columns);
            for (int i = first; i < last; ++i)
                if (!live_.count({int(s), i}))
                    missing.push_back({int(s), i});
        }
    }
    return missing;
}

bool SectionGrid::makeCell(Key key)
{
    QWidget *made = sections_[std::size_t(key.first)].make(key.second);
    if (!made)
        return false;
    // The parent is set before show(), as a widget without a parent would open as a window of its
    // own; the geometry comes first too, so the cell appears in its place.
    made->setParent(this);
    live_[key] = made;
    const QPointF origin(style_.padding.left(), style_.padding.top());
    made->setGeometry(
        placement_.sections[std::size_t(key.first)].cells[std::size_t(key.second)].translated(origin).toAlignedRect());
    made->show();
    return true;
}

void SectionGrid::makeNextAhead()
{
    // The grid may have been hidden between the request and this turn; showing it runs
    // updateCells(), which asks again.
    if (!isVisible())
        return;
    std::vector<Key> ahead = missingCells(window(style_.makeAhead));
    const QRectF visible = window(0);
    const auto distance = [&](Key key) {
        const QRectF &cell = placement_.sections[std::size_t(key.first)].cells[std::size_t(key.second)];
        // The gap between cell and view, whichever side the cell is on. For a view from 1000 to
        // 1600, a cell from 1700 to 1800 and one from 700 to 900 are both 100 away; the stable
        // sort then keeps the earlier cell first.
        return std::max(visible.top() - cell.bottom(), cell.top() - visible.bottom());
    };
    std::stable_sort(ahead.begin(), ahead.end(), [&](Key a, Key b) { return distance(a) < distance(b); });
    // A cell its factory gives nothing for is passed over, and asked for again on a later scroll.
    for (auto key = ahead.begin(); key != ahead.end(); ++key) {
        if (makeCell(*key)) {
            // Only a cell that was made asks for another turn, so the chain ends when the
            // remaining factories give nothing, instead of running on every turn.
            if (key + 1 != ahead.end())
                makeAheadLater_.request();
            return;
        }
    }
}

void SectionGrid::scrollToSection(int section)
{
    // A newer request replaces one that is still waiting.
    pendingSection_ = section;
    scrollToPendingSection();
}

bool SectionGrid::isSettled() const
{
    // A height below the minimum means that the parent has not yet given the grid the room its
    // last relayout asked for.
    if (!scrollArea_ || !isVisible() || height() < minimumHeight())
        return false;
    // What the scroll view moves: the viewport's child the grid sits in.
    const QWidget *viewport = scrollArea_->viewport();
    const QWidget *content = this;
    while (content->parentWidget() && content->parentWidget() != viewport)
        content = content->parentWidget();
    // The range must match the content's present height: for content of 2400 in a viewport of 600
    // the maximum is 1800. A smaller, older maximum would clamp the target short of the section.
    return scrollArea_->verticalScrollBar()->maximum() == std::max(0, content->height() - viewport->height());
}

void SectionGrid::scrollToPendingSection()
{
    if (!pendingSection_ || !isSettled())
        return;
    // The request is taken out before it is acted on, so later resizes and range changes do not
    // scroll again. A section number out of range is dropped here.
    const int section = *std::exchange(pendingSection_, std::nullopt);
    if (section < 0 || std::size_t(section) >= placement_.sections.size())
        return;
    const auto &placed = placement_.sections[std::size_t(section)];
    double top = placed.header ? placed.header->top() : placed.rows.empty() ? 0 : placed.rows.front().first;
    top += style_.padding.top();
    const QWidget *viewport = scrollArea_->viewport();
    QScrollBar *bar = scrollArea_->verticalScrollBar();
    // The header's position in the scrolled content, whatever lies between it and the grid.
    const double target = mapTo(viewport, QPoint(0, int(top))).y() + bar->value();
    // The user may have scrolled since the last animation, so the animated value first takes the
    // bar's present position; otherwise the view would jump to the old one.
    scrollPosition_.setValue(bar->value());
    scrollPosition_.animate(std::clamp(target, double(bar->minimum()), double(bar->maximum())), style_.scrollAnimation);
}

void SectionGrid::watchScrollArea()
{
    QAbstractScrollArea *found = nullptr;
    for (QWidget *w = parentWidget(); w && !found; w = w->parentWidget())
        found = qobject_cast<QAbstractScrollArea *>(w);
    if (found == scrollArea_)
        return;
    if (scrollArea_) {
        // The former area must stop driving the grid before the new one is connected, or its
        // scrolling would go on updating the cells.
        scrollArea_->verticalScrollBar()->disconnect(this);
        scrollArea_->viewport()->removeEventFilter(this);
    }
    scrollArea_ = found;
    viewport_ = found ? found->viewport() : nullptr;
    if (scrollArea_) {
        connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SectionGrid::updateCells);
        connect(scrollArea_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &SectionGrid::scrollToPendingSection);
        viewport_->installEventFilter(this);
    }
    updateCells();
}

bool SectionGrid::event(QEvent *event)
{
    // ParentChange reports only a new direct parent. An ancestor may have been put into a scroll
    // area unnoticed, so Show searches again.
    if (event->type() == QEvent::ParentChange) {
        watchScrollArea();
    } else if (event->type() == QEvent::Show) {
        // Laid out while hidden, the grid makes its cells once it shows.
        watchScrollArea();
        updateCells();
        scrollToPendingSection();
    } else if (event->type() == QEvent::Move) {
        // A move shifts the grid against the viewport, for instance when something above it in the
        // page grows, without the scroll bar changing.
        updateCells();
    }
    return QWidget::event(event);
}

void SectionGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout comes first, as the scroll target is read from placement_.
    relayout();
    scrollToPendingSection();
}

bool SectionGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Two kinds of object are watched, the viewport and the headers. The viewport's own layout
    // requests are left out, since they say nothing about a header's height.
    const bool viewport = viewport_ && watched == viewport_.data();
    if (viewport && event->type() == QEvent::Resize) {
        updateCells();
        scrollToPendingSection();
    } else if (!viewport && event->type() == QEvent::LayoutRequest)
        relayoutLater_.request();
    return QWidget::eventFilter(watched, event);
}

#include "moc_SectionGrid.cpp"
