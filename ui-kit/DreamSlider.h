#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/KitSlider.h"

#include <QColor>

// The kit's expanding slider: at rest a small rounded square tile with an optional icon; while the
// pointer drags it springs to its full track, shows the value as a filled bar and reports it.
class DreamSlider : public KitSlider {
    Q_OBJECT
public:
    struct Look {
        QSizeF idle;            // the slider's size at rest
        QSizeF active;          // its size while dragging
        QColor foregroundColor; // the bar
        QColor backgroundColor; // the empty track
    };

    DreamSlider(Qt::Alignment alignment, double min, double max, const Look &look, QWidget *parent = nullptr);

    bool isChanging() const { return changing_; }
    // 0 at rest, 1 while dragging, springing between.
    double expansion() const { return expansion_.value(); }

    // The slider's frame, its track and bar, and the icon's square, in the widget's coordinates.
    QRectF frameRect() const;
    QRectF trackRect() const;
    QRectF barRect() const;
    QRectF iconRect() const;

    QSize sizeHint() const override;

    static constexpr double cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The pointer is measured in the full track, where the drag leads.
    QRectF dragArea() const override { return frameAt(1); }
    void draggingChanged(bool dragging) override;

private:
    QRectF frameAt(double expansion) const;

    Look look_;
    bool changing_ = false;
    AnimatedValue expansion_{0};
};
