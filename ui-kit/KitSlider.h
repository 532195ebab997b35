#pragma once

#include "ui-kit/SliderIcon.h"

#include <QWidget>

// What the kit's sliders share: a value the pointer sets by the slider rule, pressing or dragging
// anywhere on the slider, and an icon laid over it. The alignment names the edge the fill grows from
// and decides the orientation.
class KitSlider : public QWidget {
    Q_OBJECT
public:
    double percentage() const { return percentage_; }
    void setPercentage(double value);
    void setIcon(const SliderIcon &icon);
    Qt::Alignment alignment() const { return alignment_; }

Q_SIGNALS:
    void percentageChanged(double value);
    // After every change by the pointer, and once more when the pointer is released.
    void changed(double value);

protected:
    KitSlider(Qt::Alignment alignment, double min, double max, QWidget *parent);

    // The area the pointer is measured against while it drags.
    virtual QRectF dragArea() const = 0;
    // Told when a drag starts and ends.
    virtual void draggingChanged(bool dragging);

    const SliderIcon &icon() const { return icon_; }
    double max() const { return max_; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drag(QPointF location);

    Qt::Alignment alignment_;
    double min_;
    double max_;
    SliderIcon icon_;
    double percentage_ = 0;
    bool dragging_ = false;
};
