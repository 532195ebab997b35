/*
 * Lays out child widgets as a masonry, measuring them on the main thread and computing offsets on
 * the thread pool. Changes to items, style, options or size end in relayout(), which requests one
 * later measureAndPlace(). That records the sizes, hands them to calculateAlignmentGuides() and
 * passes the result to apply(). apply() keeps the current positions in from_ and the new ones in
 * offsets_; place() moves the widgets between the two by progress_ and runs again whenever its
 * value changes.
 */
#include "ui-kit/WaterfallGrid.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Order counts as well as ids and sizes, since the same items in another order get other places.
bool sameElements(const std::vector<waterfall::Element> &a, const std::vector<waterfall::Element> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.id == y.id && x.size == y.size; });
}

} // namespace

WaterfallGrid::WaterfallGrid(QWidget *parent) : QWidget(parent)
{
    connect(&progress_, &AnimatedValue::valueChanged, this, &WaterfallGrid::place);
}

void WaterfallGrid::setGridStyle(const GridStyle &style)
{
    style_ = style;
    // Spacing, padding and column count are not part of the measured sizes, so forget those or the
    // unchanged check in measureAndPlace() could skip the new style.
    measured_.clear();
    relayout();
}

void WaterfallGrid::setScrollOptions(const ScrollOptions &options)
{
    scrollOptions_ = options;
    measured_.clear();
    relayout();
}

void WaterfallGrid::addItem(const QString &id, QWidget *item)
{
    removeItem(id);
    item->setParent(this);
    item->hide();
    item->installEventFilter(this);
    items_.push_back({id, item});
    relayout();
}

void WaterfallGrid::removeItem(const QString &id)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item &item) { return item.id == id; });
    if (it == items_.end())
        return;
    delete it->widget;
    items_.erase(it);
    relayout();
}

void WaterfallGrid::clear()
{
    for (const Item &item : items_)
        delete item.widget;
    items_.clear();
    relayout();
}

double WaterfallGrid::itemCrossLength() const
{
    const QMarginsF &p = style_.padding;
    const bool vertical = scrollOptions_.isVertical();
    return waterfall::crossLength(vertical ? width() : height(), vertical ? p.left() + p.right() : p.top() + p.bottom(),
                                  style_.columnsInLandscape.value, style_.spacing);
}

QSizeF WaterfallGrid::measure(QWidget &item, double cross) const
{
    const QSize hint = item.sizeHint();
    if (scrollOptions_.direction == Qt::Vertical)
        return {cross, double(item.hasHeightForWidth() ? item.heightForWidth(int(cross)) : hint.height())};
    if (scrollOptions_.direction == Qt::Horizontal)
        return {double(hint.width()), cross};
    return QSizeF(hint);
}

void WaterfallGrid::relayout()
{
    // Several changes in one turn of the event loop make one measurement.
    measureLater_.request();
}

void WaterfallGrid::measureAndPlace()
{
    const double cross = itemCrossLength();
    std::vector<waterfall::Element> elements;
    elements.reserve(items_.size());
    for (const Item &item : items_)
        elements.push_back({item.id, measure(*item.widget, cross)});
    // Unchanged sizes need no new placement. An empty list is computed again even so, because a
    // change of padding alters the extent with no items.
    if (sameElements(elements, measured_) && !measured_.empty())
        return;
    measured_ = elements;
    for (const auto &element : elements)
        sizes_.insert(element.id, element.size);
    const int generation = ++generation_;
    const int columns = style_.columnsInLandscape.value;
    const double spacing = style_.spacing;
    const bool vertical = scrollOptions_.isVertical();
    auto *watcher = new QFutureWatcher<waterfall::Offsets>(this);
    // With this as the context, the result arrives on the grid's thread, and not at all once the
    // grid is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        apply(generation, watcher->result());
        watcher->deleteLater();
    });
    // The computation gets its own elements and plain values, so the pool thread touches no widget
    // or member of the grid.
    watcher->setFuture(QtConcurrent::run([columns, spacing, vertical, elements = std::move(elements)] {
        return waterfall::calculateAlignmentGuides(columns, spacing, vertical, elements);
    }));
}

void WaterfallGrid::apply(int generation, waterfall::Offsets offsets)
{
    // Only the placement of the latest sizes counts; an older one finishing late is dropped.
    if (generation != generation_)
        return;
    const bool wasLoaded = !offsets_.isEmpty();
    const double t = progress_.value();
    waterfall::Offsets displayed;
    // Where the items stand now becomes the new start, so a placement arriving mid-animation
    // causes no jump: from 0 towards 100 at a progress of 0.25 gives 25.
    for (auto it = offsets_.cbegin(); it != offsets_.cend(); ++it)
        displayed.insert(it.key(), from_.value(it.key(), it.value()) * (1 - t) + it.value() * t);
    from_ = std::move(displayed);
    offsets_ = std::move(offsets);
    // Offsets held before this call decide it, so the first placement, or one after an empty grid,
    // is shown without animation.
    loaded_ = wasLoaded;
    if (loaded_ && style_.animation) {
        progress_.setValue(0);
        progress_.animate(1, *style_.animation);
    } else {
        progress_.setValue(1);
    }
    place();
    Q_EMIT laidOut();
}

void WaterfallGrid::place()
{
    const double t = progress_.value();
    const QPointF origin(style_.padding.left(), style_.padding.top());
    QSizeF extent(0, 0);
    for (const Item &item : items_) {
        const auto target = offsets_.constFind(item.id);
        if (target == offsets_.cend()) {
            item.widget->hide();
            continue;
        }
        // An item new in this placement has no start and appears directly at its target.
        const QPointF from = from_.value(item.id, *target);
        const QPointF at = from + (*target - from) * t;
        const QSizeF size = sizes_.value(item.id);
        item.widget->setGeometry(QRectF(origin + at, size).toRect());
        item.widget->show();
        // Targets are used, not animated positions, so the size hint takes its final value at once
        // instead of changing on each frame.
        extent = extent.expandedTo(QSizeF(target->x() + size.width(), target->y() + size.height()));
    }
    extent += QSizeF(style_.padding.left() + style_.padding.right(), style_.padding.top() + style_.padding.bottom());
    if (extent != extent_) {
        extent_ = extent;
        updateGeometry();
    }
}

QSize WaterfallGrid::sizeHint() const
{
    return extent_.toSize();
}

void WaterfallGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool WaterfallGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

#include "moc_WaterfallGrid.cpp"
