#pragma once

#include "ui-kit/ColorScheme.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>

class QPainter;

// The kit's soft shadow or glow behind a view: a blurred shape of one colour, or a blurred,
// saturated copy of the view itself; fainter in the dark scheme.
struct ShaGlow {
    enum class Size { small, medium, large };
    struct Dynamic {};
    // One colour, or (Dynamic) a copy of the content.
    using Mode = std::variant<QColor, Dynamic>;

    double radius = 0;
    double opacity = 0;
    QPointF offset;
    Mode mode = Dynamic{};
    std::optional<double> cornerRadius; // of the colour shape; colour mode only

    static ShaGlow preset(Size size, Mode mode, std::optional<double> cornerRadius);

    // Colour burn in the light scheme, colour dodge in the dark one.
    static int blendMode(ColorScheme scheme);

    // Draws the glow of content and then content itself, content's top-left corner at topLeft.
    void paint(QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme scheme) const;

    // How far the glow can reach beyond the content on any side.
    double reach(QSizeF contentSize) const;

    // The glow layer for content, and where its top-left corner goes relative to content's.
    struct Layer {
        QImage image;
        QPointF position;
        double opacity;
    };
    Layer layer(const QImage &content, ColorScheme scheme) const;
    // The same layer made afresh, without the shared store of layers: callable from any thread.
    Layer makeLayer(const QImage &content, ColorScheme scheme) const;
    // How many layers the shared store has rendered; contents that look alike share one.
    static int storedLayersRendered();

private:
    QString cacheKey(const QImage &content, ColorScheme scheme) const;
    QImage render(const QImage &content, ColorScheme scheme) const;
    Layer placed(const QImage &image, const QImage &content, ColorScheme scheme) const;
};
