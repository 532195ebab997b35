/*
 * Joins a painter function and a reach function to an image-based graphics effect. The reach
 * widens the effect's bounds and also goes to drawKept() along with the painting callback.
 */
#include "ui-kit/StyleEffect.h"

#include <QPainter>
#include <QWidget>

StyleEffect::StyleEffect(Painter painter, Reach reach, QObject *parent)
    : ImageGraphicsEffect(parent), painter_(std::move(painter)), reach_(std::move(reach))
{
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, [this] {
        // The painter's output depends on the scheme, so what was kept under the old one is
        // dropped before the repaint is requested.
        forget();
        update();
    });
}

void StyleEffect::applyShaGlow(QWidget &widget, const ShaGlow &glow)
{
    // The glow is copied into both functions, so the caller's object need not outlive the call.
    widget.setGraphicsEffect(new StyleEffect([glow](QPainter &p, const QImage &content, QPointF at,
                                                    ColorScheme scheme) { glow.paint(p, content, at, scheme); },
                                             [glow](QSizeF size) { return glow.reach(size); }));
}

void StyleEffect::applyNeumorphicShadow(QWidget &widget, const NeumorphicShadow &shadow)
{
    widget.setGraphicsEffect(new StyleEffect([shadow](QPainter &p, const QImage &content, QPointF at,
                                                      ColorScheme scheme) { shadow.paint(p, content, at, scheme); },
                                             [](QSizeF) { return NeumorphicShadow::reach(); }));
}

QRectF StyleEffect::boundingRectFor(const QRectF &rect) const
{
    // A reach of 12 turns 100 by 40 into 124 by 64.
    const double reach = reach_(rect.size());
    return rect.adjusted(-reach, -reach, reach, reach);
}

void StyleEffect::draw(QPainter *painter)
{
    drawKept(painter, reach_, [this](QPainter &p, const QImage &content, QPointF at) {
        // The scheme is read at painting time, not stored.
        painter_(p, content, at, ColorSchemeProvider::shared().scheme());
    });
}

#include "moc_StyleEffect.cpp"
