#pragma once

#include "ui-kit/ColorScheme.h"

#include <QImage>
#include <QWidget>

// The kit's translucent backdrop: what lies beneath it in the window (the window's own drawing and
// the widgets stacked below this one), downscaled, blurred and tinted white (light scheme) or black
// (dark scheme) at alpha 0.69, re-tinted when the scheme changes. OpenGL views beneath are not read
// back: in their place the backdrop shows what lies under them, which keeps a live 3D view cheap.
class BlurView : public QWidget {
    Q_OBJECT
public:
    explicit BlurView(QWidget *parent = nullptr);

    static QColor tint(ColorScheme scheme);

    static constexpr double blurRadius = 30;
    static constexpr int downscale = 4;

    // What lies beneath, at 1 / downscale of the widget's size, not yet blurred.
    QImage backdrop() const;
    // What lies beneath area of widget (in its coordinates), at 1 / downscale, not yet blurred.
    static QImage backdrop(const QWidget &widget, const QRect &area);
    // The same blurred and tinted for the scheme in force, at the area's size.
    static QImage blurred(const QWidget &widget, const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Paints widget and what it contains beneath stop; returns true once stop is reached, so
    // everything stacked above it stays out.
    static bool paintBeneath(QPainter &painter, QWidget &widget, const QRect &area, const QWidget &stop);
};
