#pragma once

#include "scene/modules/TourModule.h"

#include <QObject>

#include <memory>

class TourItemCell;

// A stop's billboard card: its cell, without a hub, laid out at the card size and drawn offscreen
// into an image at a pixel ratio; drawn again when the cell's picture arrives. Never on screen and
// never in a scene view, so it takes no clicks.
class TourItemCard : public QObject {
    Q_OBJECT
public:
    TourItemCard(const TourItem &stop, qreal pixelRatio, TourModule::Drawn drawn);
    ~TourItemCard() override;

    // The tour module's card painter for the application.
    static TourModule::CardPainter painter();

    QImage draw() const;

private:
    std::unique_ptr<TourItemCell> cell_;
    qreal pixelRatio_;
    TourModule::Drawn drawn_;
};
