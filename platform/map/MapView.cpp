/*
 * Draws a tiled map and handles its input. Setters, dragging, inertia, wheel and pinch change one
 * viewport, after which viewportChanged() asks for the tiles in view, moves the child widgets tied
 * to coordinates, repaints and reports a new region. Tiles come in later through tiles_, whose
 * signals cause a repaint or a new request; painting uses whatever images it has at that moment.
 * Pins are painted and hit-tested by the map itself, while the callout and anchored widgets are
 * real children that must be moved whenever the viewport changes.
 */
#include "platform/map/MapView.h"

#include "platform/map/PanInertia.h"
#include "platform/map/PinCallout.h"
#include "platform/map/PinMarker.h"
#include "platform/map/TileLoader.h"
#include "platform/map/WebMercator.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace geo {

namespace {

// Two notches change the zoom by one level.
constexpr double zoomPerWheelNotch = 0.5;
// Room kept around shown coordinates: a pin stands above its coordinate.
const QMarginsF showPadding(24, 24 + PinMarker::height, 24, 24);
const QColor background(232, 229, 224);
const QColor gridLine(214, 211, 205);
const QColor noteBackground(255, 255, 255, 230);
const QColor noteText(60, 60, 64);
constexpr int noteWidth = 360;
constexpr int noteMargin = 12;
constexpr int notePadding = 10;
constexpr double noteRadius = 9;
constexpr int fallbackLevels = 3;

} // namespace

MapView::MapView(const MapSettings &settings, QWidget *parent)
    : MapView(new TileLoader(settings, imaging::ImageCache(TileLoader::defaultCacheFolder())), parent)
{
}

MapView::MapView(TileLoader *tiles, QWidget *parent)
    : QWidget(parent), tiles_(tiles), inertia_(new PanInertia([this](QPointF delta) { panBy(delta); }, this))
{
    // The map takes ownership of the loader, whichever constructor made it.
    tiles_->setParent(this);
    viewport().setCenter({20, 0});
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    connect(tiles_, &TileLoader::tileLoaded, this, qOverload<>(&QWidget::update));
    // A failure needs a repaint too, because it may be what makes paintTiles() show its note.
    connect(tiles_, &TileLoader::tileFailed, this, qOverload<>(&QWidget::update));
    // Goes through requestTiles(), so a retry asks only for what is in view by then.
    connect(tiles_, &TileLoader::retryDue, this, &MapView::requestTiles);
}

MapView::~MapView() = default;

const MapViewport &MapView::viewport() const
{
    // The size is refreshed at every access, so calculations never use a stale one, even before
    // the first resize event. Code that read viewport_ directly would miss this.
    viewport_.setSize(size());
    return viewport_;
}

MapViewport &MapView::viewport()
{
    viewport_.setSize(size());
    return viewport_;
}

void MapView::setRegion(const Region &region)
{
    viewport().setRegion(region);
    viewportChanged();
}

void MapView::setCenter(const Coordinate &center)
{
    viewport().setCenter(center);
    viewportChanged();
}

void MapView::setZoom(double zoom)
{
    viewport().setZoom(zoom);
    viewportChanged();
}

void MapView::showCoordinates(const std::vector<Coordinate> &coordinates)
{
    viewport().fit(coordinates, showPadding);
    viewportChanged();
}

void MapView::panBy(const QPointF &delta)
{
    viewport().panBy(delta);
    viewportChanged();
}

void MapView::zoomAround(const QPointF &point, double zoom)
{
    viewport().zoomAround(point, zoom);
    viewportChanged();
}

// Must follow every change of the viewport; otherwise the overlays stay at their old places and
// the tiles now in view are not requested.
void MapView::viewportChanged()
{
    requestTiles();
    layoutOverlays();
    update();
    const Region now = viewport().region();
    if (reportedRegion_ != now && !viewport().size().isEmpty()) {
        // Stored before the signal, so a handler that sets the same region again finds nothing new
        // and does not cause an endless round. A widget without a size reports nothing.
        reportedRegion_ = now;
        Q_EMIT regionChanged(now);
    }
}

void MapView::requestTiles()
{
    // A hidden map needs no tiles: asking for none drops whatever is still queued.
    std::vector<TileKey> keys;
    if (isVisible())
        for (const auto &tile : viewport().visibleTiles())
            keys.push_back(tile.key);
    tiles_->request(keys);
}

// Pins

MapView::PinId MapView::addPin(Pin pin)
{
    // Ids count up, so the id of a removed pin finds nothing instead of a newer pin.
    const PinId id = nextPinId_++;
    pins_.emplace(id, std::move(pin));
    update();
    return id;
}

void MapView::removePin(PinId id)
{
    // Deselected before it is erased, because layoutOverlays() looks up the selected pin with
    // at(), which throws when the pin is gone.
    if (selected_ == id)
        selectPin(std::nullopt);
    pins_.erase(id);
    update();
}

void MapView::removeAllPins()
{
    selectPin(std::nullopt);
    pins_.clear();
    update();
}

std::vector<MapView::PinId> MapView::pinIds() const
{
    std::vector<PinId> ids;
    for (const auto &[id, pin] : pins_)
        ids.push_back(id);
    return ids;
}

const Pin *MapView::pin(PinId id) const
{
    const auto it = pins_.find(id);
    // The pointer leads into pins_, so it must not be kept beyond the pin's removal.
    return it == pins_.end() ? nullptr : &it->second;
}

void MapView::selectPin(std::optional<PinId> id)
{
    // An unknown id clears the selection, as if none had been given.
    if (id && !pins_.contains(*id))
        id.reset();
    // Selecting the same pin again sends no second signal and leaves its callout open.
    if (selected_ == id)
        return;
    // Set before the callout is built, since layoutOverlays() places the bubble by the selected
    // pin.
    selected_ = id;
    delete callout_;
    if (id) {
        const Pin &pin = pins_.at(*id);
        // A pin without a title can be selected and is signalled, but gets no bubble.
        if (!pin.title.isEmpty()) {
            callout_ = new PinCallout(pin, this);
            connect(callout_, &PinCallout::buttonClicked, this, [this, id = *id] { Q_EMIT calloutButtonClicked(id); });
            callout_->show();
            // The bubble must be in place first, as revealCallout() measures its geometry. The pan
            // there may send regionChanged before pinSelected.
            layoutOverlays();
            revealCallout();
        }
        // Only a selection is signalled; clearing it is silent.
        Q_EMIT pinSelected(*id);
    }
    update();
}

void MapView::revealCallout()
{
    // Pan just enough that the whole bubble is in view (as far as it fits).
    constexpr int margin = 8;
    const QRect bubble = callout_->geometry();
    const QRect room = rect().adjusted(margin, margin, -margin, -margin);
    QPointF shift;
    // With the margin of 8, a bubble whose top is at -20 moves the map down by 28. Top and left
    // are tested first, so a bubble too large for the view keeps its upper left part visible.
    if (bubble.top() < room.top())
        shift.ry() = room.top() - bubble.top();
    else if (bubble.bottom() > room.bottom())
        shift.ry() = room.bottom() - bubble.bottom();
    if (bubble.left() < room.left())
        shift.rx() = room.left() - bubble.left();
    else if (bubble.right() > room.right())
        shift.rx() = room.right() - bubble.right();
    if (!shift.isNull())
        panBy(shift);
}

std::optional<MapView::PinId> MapView::pinAt(const QPointF &point) const
{
    // The pin drawn on top wins: pins are drawn north to south.
    std::optional<PinId> hit;
    double hitLatitude = 0;
    for (const auto &[id, pin] : pins_) {
        // Of two markers under the point at latitudes 52.1 and 52.0, the one at 52.0 is painted
        // later and so is the one hit.
        if (PinMarker::bounds(pointFor(pin.coordinate)).contains(point)
            && (!hit || pin.coordinate.latitude < hitLatitude)) {
            hit = id;
            hitLatitude = pin.coordinate.latitude;
        }
    }
    return hit;
}

// Anchored widgets

void MapView::addAnchoredWidget(QWidget *widget, const Coordinate &coordinate, const QPointF &anchor)
{
    // Adding a widget that is already anchored replaces its entry, so it never has two positions.
    removeAnchoredWidget(widget);
    // A destroyed widget leaves a null entry behind, dropped here. (Not on its destroyed signal: the
    // map's own children are destroyed after its members, so a handler would touch a freed list.)
    std::erase_if(anchored_, [](const Anchored &item) { return !item.widget; });
    widget->setParent(this);
    // Lets eventFilter() see the widget's size and layout changes.
    widget->installEventFilter(this);
    // A widget that was never given a size of its own takes its size hint; an explicit, non-empty
    // size is kept. This comes before placing, which depends on the size.
    if (widget->size().isEmpty() || !widget->testAttribute(Qt::WA_Resized))
        widget->adjustSize();
    anchored_.push_back({widget, coordinate, anchor});
    placeAnchored(anchored_.back());
    widget->show();
    // The newly added child would otherwise lie above an open callout.
    if (callout_)
        callout_->raise();
}

void MapView::setAnchoredWidgetCoordinate(QWidget *widget, const Coordinate &coordinate)
{
    for (Anchored &item : anchored_) {
        if (item.widget == widget) {
            item.coordinate = coordinate;
            placeAnchored(item);
        }
    }
}

void MapView::removeAnchoredWidget(QWidget *widget)
{
    // A widget that is not anchored here is left untouched.
    const auto removed = std::erase_if(anchored_, [widget](const Anchored &item) { return item.widget == widget; });
    if (removed) {
        widget->removeEventFilter(this);
        widget->hide();
        // The widget has no parent from here on, so the caller has to delete it or give it a new
        // one.
        widget->setParent(nullptr);
    }
}

void MapView::placeAnchored(const Anchored &item)
{
    const QPointF at = pointFor(item.coordinate);
    const QSize size = item.widget->size();
    // The anchor is a fraction of the widget's size. With the coordinate at (200, 100), a size of
    // 80 by 40 and an anchor of (0.5, 1), the widget moves to (160, 60), its bottom centre on the
    // coordinate.
    item.widget->move(
        QPointF(at.x() - item.anchor.x() * size.width(), at.y() - item.anchor.y() * size.height()).toPoint());
}

void MapView::layoutOverlays()
{
    for (const Anchored &item : anchored_)
        if (item.widget)
            placeAnchored(item);
    if (callout_ && selected_) {
        const QPointF tip = pointFor(pins_.at(*selected_).coordinate);
        // Centred over the pin, with the bubble's lower edge at the marker's top.
        callout_->move(
            QPointF(tip.x() - callout_->width() / 2.0, tip.y() - PinMarker::height - callout_->height()).toPoint());
    }
}

bool MapView::eventFilter(QObject *watched, QEvent *event)
{
    // A widget whose content changed takes its new size and stays anchored.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        for (const Anchored &item : anchored_) {
            if (item.widget != watched)
                continue;
            // adjustSize() may send a Resize that comes back through this filter; that event only
            // places the widget, so the exchange ends there.
            if (event->type() == QEvent::LayoutRequest)
                item.widget->adjustSize();
            placeAnchored(item);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MapView::setUserLocation(const std::optional<Coordinate> &coordinate)
{
    if (userLocation_ == coordinate)
        return;
    userLocation_ = coordinate;
    update();
}

// Painting

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The order is the stacking order: pins cover the location dot, and the attribution comes last
    // so that no pin hides it.
    paintTiles(painter);
    paintUserLocation(painter);
    paintPins(painter);
    paintAttribution(painter);
}

void MapView::paintTiles(QPainter &painter)
{
    painter.fillRect(rect(), background);
    const auto tiles = viewport().visibleTiles();
    if (tiles.empty())
        return;
    bool drawn = false;
    bool failed = false;
    // The first tile stands for all. At their natural size tiles are drawn without smoothing,
    // which is needed only for stretched ones.
    const bool scaled = std::abs(tiles.front().rect.width() - web_mercator::tileSize) > 0.01;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    for (const auto &tile : tiles) {
        if (const QImage *image = tiles_->image(tile.key)) {
            painter.drawImage(tile.rect, *image);
            drawn = true;
            continue;
        }
        // While a tile is missing, a coarser one already in memory stands in for it, enlarged.
        bool covered = false;
        for (int up = 1; up <= fallbackLevels && up <= tile.key.z && !covered; ++up) {
            // Each level up halves column and row. For zoom 5, column 13, row 6 and two levels up,
            // the parent is zoom 3, column 3, row 1. The low bits, 1 and 2, say which part of it
            // to use: one quarter in from the left and two quarters down.
            const TileKey parent{tile.key.z - up, tile.key.x >> up, tile.key.y >> up};
            if (const QImage *image = tiles_->image(parent)) {
                const double part = web_mercator::tileSize / (1 << up);
                const QRectF source((tile.key.x & ((1 << up) - 1)) * part, (tile.key.y & ((1 << up) - 1)) * part, part,
                                    part);
                // An enlarged part needs smoothing even when the other tiles do not, so the
                // setting is switched back afterwards.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawImage(tile.rect, *image, source);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
                covered = true;
            }
        }
        drawn = drawn || covered;
        failed = failed || (!covered && tiles_->hasFailed(tile.key));
        if (!covered) {
            painter.setPen(QPen(gridLine, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(tile.rect);
        }
    }
    // A bare grid says why: nothing of the map could be loaded.
    if (failed && !drawn)
        paintNote(painter,
                  tr("The map cannot be shown: its tiles could not be loaded. Check your internet connection."));
}

void MapView::paintNote(QPainter &painter, const QString &text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(painter.font());
    // In a map 300 wide the box may take 276 and its text 256, wrapped. The box is then fitted to
    // the measured text, so a short text gets a smaller one.
    const int width = std::min(noteWidth, this->width() - 2 * noteMargin);
    const QRect textArea = metrics.boundingRect(QRect(0, 0, width - 2 * notePadding, height()),
                                                Qt::AlignCenter | Qt::TextWordWrap, text);
    QRectF box(0, 0, textArea.width() + 2 * notePadding, textArea.height() + 2 * notePadding);
    // Below the middle: owners lay their own messages over the centre and their bars along the edges.
    box.moveCenter(QPointF(this->width() / 2.0, this->height() * 2.0 / 3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(noteBackground);
    painter.drawRoundedRect(box, noteRadius, noteRadius);
    painter.setPen(noteText);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
}

void MapView::paintUserLocation(QPainter &painter)
{
    if (!userLocation_)
        return;
    const QPointF at = pointFor(*userLocation_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Three circles from large to small, each painted over the last: a faint halo, a white rim and
    // the blue dot.
    painter.setBrush(QColor(0, 122, 255, 50));
    painter.drawEllipse(at, 18.0, 18.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 9.0, 9.0);
    painter.setBrush(QColor(0, 122, 255));
    painter.drawEllipse(at, 6.5, 6.5);
    painter.restore();
}

void MapView::paintPins(QPainter &painter)
{
    std::vector<std::pair<PinId, const Pin *>> order;
    for (const auto &[id, pin] : pins_)
        order.emplace_back(id, &pin);
    // North to south, so a pin further down the screen overlaps those behind it. pinAt() depends
    // on this order to find the pin on top.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.second->coordinate.latitude > b.second->coordinate.latitude;
    });
    // Tests the tip, while the marker stands above it: a tip up to one marker height below the
    // lower edge can still show its head, so the area is extended there but not at the top.
    const QRectF visible = QRectF(rect()).adjusted(-PinMarker::width, 0, PinMarker::width, PinMarker::height);
    for (const auto &[id, pin] : order) {
        const QPointF tip = pointFor(pin->coordinate);
        if (visible.contains(tip))
            PinMarker::paint(painter, tip, selected_ == id);
    }
}

void MapView::paintAttribution(QPainter &painter)
{
    const QString &text = tiles_->settings().tileAttribution;
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    // Four fifths of the usual size but at least 7 points: 10 gives 8, and 8 gives 7 instead of
    // 6.4. A font sized in pixels reports -1 and also ends at 7.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.8));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
    const QRectF area(QPointF(width() - box.width(), height() - box.height()), box);
    painter.fillRect(area, QColor(255, 255, 255, 190));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(area, Qt::AlignCenter, text);
}

// Interaction

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    viewportChanged();
}

void MapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // While hidden, requestTiles() asked for nothing, so the present view is requested now.
    requestTiles();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A set position marks a left press that began on the map; moves and releases without one are
    // passed on. Whether it is a click or a drag is settled later.
    pressPosition_ = event->position();
    lastDragPosition_ = event->position();
    dragging_ = false;
    inertia_->begin(event->position());
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressPosition_ || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // Small movements still count as a click. Once the distance is reached, the drag lasts until
    // release, even if the pointer returns to where it began.
    if (!dragging_ && (event->position() - *pressPosition_).manhattanLength() >= QApplication::startDragDistance())
        dragging_ = true;
    if (dragging_) {
        // The first step is measured from the press position, so the map catches up with the
        // distance covered before the drag was recognised.
        panBy(event->position() - lastDragPosition_);
        lastDragPosition_ = event->position();
        inertia_->sample(event->position());
    }
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressPosition_)
        return QWidget::mouseReleaseEvent(event);
    pressPosition_.reset();
    if (dragging_) {
        dragging_ = false;
        // The last position is sampled before release(); further movement reaches the map through
        // the panBy() callback given in the constructor.
        inertia_->sample(event->position());
        inertia_->release();
        return;
    }
    // A click on a pin selects it and does not count as a click on the map; one beside the pins
    // closes the callout and is reported with its coordinate.
    if (const auto hit = pinAt(event->position())) {
        selectPin(hit);
        return;
    }
    selectPin(std::nullopt);
    Q_EMIT clicked(coordinateAt(event->position()));
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 units for one notch of a common wheel. Finer devices send less: 30 units are
    // a quarter notch and change the zoom by 0.125.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return QWidget::wheelEvent(event);
    // A map still gliding would keep moving away from the point being zoomed around.
    inertia_->stop();
    zoomAround(event->position(), zoom() + notches * zoomPerWheelNotch);
    event->accept();
}

bool MapView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            inertia_->stop();
            // The gesture gives a relative change of scale and log2 turns it into levels: 1.0
            // doubles the scale and adds one level. The floor of -0.9 keeps the argument at 0.1 or
            // more, since the logarithm of zero or less is not a finite number.
            zoomAround(mapFromGlobal(gesture->globalPosition()),
                       zoom() + std::log2(1.0 + std::max(gesture->value(), -0.9)));
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace geo

#include "moc_MapView.cpp"
