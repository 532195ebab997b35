#pragma once

#include "records/TourItem.h"

#include "ui-kit/KitButton.h"

#include <QPointer>

class QLabel;
class Spatial;

// One tour stop as a clickable card: the stop's picture (its image address, else its snapshot, else
// a turn symbol) as a rounded square with a soft glow, and its title in at most two lines below.
// Draws without a hub; a click sends goToTourItem with the stop only when a hub is set.
class TourItemCell : public KitButton {
    Q_OBJECT
public:
    static constexpr double symbolSide = 20;
    static constexpr double glowRadius = 4;
    static constexpr double glowOpacity = 0.5;
    static constexpr double glowOffset = 3;
    static constexpr int titleLines = 2;

    explicit TourItemCell(TourItem stop, Spatial *spatial = nullptr, QWidget *parent = nullptr);

    const TourItem &tourItem() const { return tourItem_; }
    // Which picture the cell shows.
    enum class Picture { remote, local, symbol };
    Picture picture() const { return picture_; }
    QString titleText() const;

Q_SIGNALS:
    // The remote picture arrived: what the cell draws changed.
    void pictureArrived();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makePicture();
    void goToTourItem();

    TourItem tourItem_;
    QPointer<Spatial> spatial_;
    Picture picture_ = Picture::symbol;
    QWidget *frame_ = nullptr;
    QLabel *title_ = nullptr;
};
