#pragma once

#include "ui-kit/KitSlider.h"

#include <functional>

// The kit's fill slider: a rounded bar whose fill follows the value, set by pressing or dragging
// anywhere on the bar, with an optional icon laid over it. The caller draws the fill and the bar;
// the slider fixes geometry, clipping, the icon and the drag.
class VaroSlider : public KitSlider {
    Q_OBJECT
public:
    // Draws one layer into a rectangle.
    using Layer = std::function<void(QPainter &, const QRectF &)>;

    VaroSlider(Qt::Alignment alignment, double min, double max, Layer foreground, Layer background, double cornerRadius,
               QWidget *parent = nullptr);

    // The fill and the icon's square in the widget's coordinates.
    QRectF fillRect() const;
    QRectF iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QRectF dragArea() const override { return QRectF(rect()); }

private:
    Layer foreground_;
    Layer background_;
    double cornerRadius_;
};
