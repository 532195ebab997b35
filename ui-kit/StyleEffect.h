#pragma once

#include "ui-kit/ColorScheme.h"
#include "ui-kit/ImageGraphicsEffect.h"
#include "ui-kit/NeumorphicShadow.h"
#include "ui-kit/ShaGlow.h"


#include <functional>

class QWidget;

// Draws a widget through a kit painter (glow, shadow) that may reach beyond the widget, in the
// colour scheme in force, painting again when the widget's drawing or the scheme changes.
class StyleEffect : public ImageGraphicsEffect {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &, const QImage &content, QPointF topLeft, ColorScheme)>;
    using Reach = ImageGraphicsEffect::Reach;

    StyleEffect(Painter painter, Reach reach, QObject *parent = nullptr);

    // Gives widget the glow (it takes no clicks: the glow lies outside the widget).
    static void applyShaGlow(QWidget &widget, const ShaGlow &glow);
    static void applyNeumorphicShadow(QWidget &widget, const NeumorphicShadow &shadow);

protected:
    QRectF boundingRectFor(const QRectF &rect) const override;
    void draw(QPainter *painter) override;

private:
    Painter painter_;
    Reach reach_;
};
