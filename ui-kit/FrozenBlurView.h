#pragma once

#include <QImage>
#include <QWidget>

// A still of another widget, blurred by a radius that may animate: shown over that widget while something
// sits in front of it (a popover), so the widget beneath is neither drawn through an effect nor drawn at all
// (a 3D view under it stays at rest). Opaque: the widget it covers is not painted.
class FrozenBlurView : public QWidget {
    Q_OBJECT
public:
    explicit FrozenBlurView(QWidget *parent = nullptr);

    // Takes a still of source as it is drawn now, at this view's place over it.
    void freeze(QWidget &source);
    // Drops the still.
    void thaw();
    bool isFrozen() const { return !still_.isNull(); }

    // In device-independent pixels, as the Gaussian's standard deviation.
    void setRadius(double radius);
    double radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage still_;
    // The still blurred by radius_, made when first drawn.
    QImage blurred_;
    double radius_ = 0;
};
