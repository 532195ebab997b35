#pragma once

#include "records/TourItem.h"

#include "ui-kit/KitButton.h"

#include <QImage>
#include <QPointer>

class QLabel;
class Spatial;

namespace imaging {
class RemoteImage;
}

// One tour stop as a clickable card: the stop's picture (its image address, else its snapshot, else
// a turn symbol) as a rounded square with a soft glow, and its title in at most two lines below.
// The picture, its corners and its glow are composed into one image (shared by the cells showing the
// same picture at the same size), again only when the picture, its size, the pixel ratio or the
// scheme change: drawing the cell copies it.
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
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadRemotePicture(const std::string &address);
    // The picture unclipped, covering a square of side at the origin.
    void drawPicture(QPainter &painter, int side) const;
    // The picture clipped and glowing at a pixel ratio, composedMargin_ wider than its square on every
    // side; null while there is nothing to draw.
    const QImage &composed(qreal ratio);
    void goToTourItem();

    TourItem tourItem_;
    QPointer<Spatial> spatial_;
    Picture picture_ = Picture::symbol;
    QImage image_;                           // the snapshot, or the remote picture once it arrived
    imaging::RemoteImage *source_ = nullptr; // loads and decodes the remote picture; never shown
    QWidget *frame_ = nullptr;               // the picture's square, laid out above the title; draws nothing itself
    QLabel *title_ = nullptr;
    QImage composed_; // null when it must be made again
    double composedMargin_ = 0;
};
