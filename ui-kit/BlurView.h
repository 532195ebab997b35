#pragma once

#include "ui-kit/ColorScheme.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

// The kit's translucent backdrop: what lies beneath it in the window (the window's own drawing and
// the widgets stacked below this one), downscaled, blurred and tinted white (light scheme) or black
// (dark scheme) at alpha 0.69, re-tinted when the scheme changes. OpenGL views beneath are not read
// back: a view with a backdrop source shows the copy its source hands out, stretched over the view;
// without one, the backdrop shows what lies under it. An opaque ancestor covering the view hides what
// lies under that ancestor: it is neither shown nor drawn.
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

    // latest hands out a copy of what widget shows (any size, a null image while there is none);
    // it lives as long as widget. Call backdropSourceChanged when the copy is new.
    static void setBackdropSource(QWidget &widget, std::function<QImage()> latest);
    // Redraws the blur views of widget's window.
    static void backdropSourceChanged(const QWidget &widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The blur for a paint of dirty: kept from the last paint while what lies beneath is unchanged.
    const QImage &currentBlur(const QRect &dirty);

private:
    // The last backdrop read, with its blurred and tinted form: blurred again only when what lies
    // beneath, the size or the scheme changed.
    struct Blurred {
        QImage backdrop;
        ColorScheme scheme;
        QImage result;
    };
    // The backdrop blurred and tinted for the scheme, at the area's size.
    static QImage blur(const QImage &backdrop, QSize size, ColorScheme scheme);

    // Reads what lies beneath part of area (both in widget's coordinates) into image, which holds what
    // lies beneath area at 1 / downscale.
    static void readBackdrop(QImage &image, const QWidget &widget, const QRect &area, const QRect &part);
    // Brings the kept blur up to date for a paint of dirty.
    void refresh(const QRect &dirty, ColorScheme scheme, bool kept);

    // Paints widget and what it contains beneath stop; returns true once stop is reached, so
    // everything stacked above it stays out.
    static bool paintBeneath(QPainter &painter, QWidget &widget, const QRect &area, const QWidget &stop);

    std::optional<Blurred> blurred_;
};
