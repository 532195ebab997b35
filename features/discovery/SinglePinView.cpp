/*
 * Shows a map with one pin and keeps it framed. Both the constructor and later calls go through
 * setCoordinates(), which stores the pin's id in pin_; showEvent() looks the place up again by
 * that id.
 */
#include "features/discovery/SinglePinView.h"

#include "widgets/SelectLocationView.h"

#include <QVBoxLayout>

SinglePinView::SinglePinView(const geo::Coordinate &coordinates, QWidget *parent)
    : SinglePinView(coordinates, SelectLocationView::storedMapSettings(), parent)
{
}

SinglePinView::SinglePinView(const geo::Coordinate &coordinates, const geo::MapSettings &settings, QWidget *parent)
    : QWidget(parent), map_(new geo::MapView(settings))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(map_);
    setCoordinates(coordinates);
}

void SinglePinView::setCoordinates(const geo::Coordinate &coordinates)
{
    // The old pin goes first, since pin_ holds just one id and the next step overwrites it.
    if (pin_)
        map_->removePin(*pin_);
    pin_ = map_->addPin(geo::Pin{coordinates, {}, {}, std::nullopt});
    map_->showCoordinates({coordinates});
}

void SinglePinView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Fitted again at the size the map has on screen.
    if (pin_)
        map_->showCoordinates({map_->pin(*pin_)->coordinate});
}

#include "moc_SinglePinView.cpp"
