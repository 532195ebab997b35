#pragma once

#include "ui-kit/SliderIcon.h"

#include <QWidget>

#include <functional>

// The kit's fill slider: a rounded bar whose fill follows the value, set by pressing or dragging
// anywhere on the bar, with an optional icon laid over it. The caller draws the fill and the bar;
// the slider fixes geometry, clipping, the icon and the drag.
class VaroSlider : public QWidget {
    Q_OBJECT
public:
    // Draws one layer into a rectangle.
    using Layer = std::function<void(QPainter &, const QRectF &)>;

    VaroSlider(Qt::Alignment alignment, double min, double max, Layer foreground, Layer background,
               double cornerRadius, QWidget *parent = nullptr);

    double percentage() const { return percentage_; }
    void setPercentage(double value);
    void setIcon(const SliderIcon &icon);

    Qt::Alignment alignment() const { return alignment_; }
    // The fill and the icon's square in the widget's coordinates.
    QRectF fillRect() const;
    QRectF iconRect() const;

Q_SIGNALS:
    void percentageChanged(double value);
    // After every change by the pointer, and once more when the pointer is released.
    void changed(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drag(QPointF location);

    Qt::Alignment alignment_;
    double min_;
    double max_;
    Layer foreground_;
    Layer background_;
    double cornerRadius_;
    SliderIcon icon_;
    double percentage_ = 0;
};
