#pragma once

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/SliderIcon.h"

#include <QColor>
#include <QWidget>

// The kit's expanding slider: at rest a small rounded square tile with an optional icon; while the
// pointer drags it springs to its full track, shows the value as a filled bar and reports it.
class DreamSlider : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QSizeF idle;   // the slider's size at rest
        QSizeF active; // its size while dragging
        QColor foregroundColor; // the bar
        QColor backgroundColor; // the empty track
    };

    DreamSlider(Qt::Alignment alignment, double min, double max, const Look &look, QWidget *parent = nullptr);

    double percentage() const { return percentage_; }
    void setPercentage(double value);
    void setIcon(const SliderIcon &icon);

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

Q_SIGNALS:
    void percentageChanged(double value);
    // While dragging, after every change, and once when the drag ends.
    void changed(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF frameAt(double expansion) const;
    void setChanging(bool changing);
    void drag(QPointF location);

    Qt::Alignment alignment_;
    double min_;
    double max_;
    Look look_;
    SliderIcon icon_;
    double percentage_ = 0;
    bool changing_ = false;
    AnimatedValue expansion_{0};
};
