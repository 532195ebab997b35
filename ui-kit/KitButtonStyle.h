#pragma once

#include "ui-kit/Animation.h"
#include "ui-kit/ColorScheme.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

// What a button style is asked to draw.
struct ButtonPaintState {
    QRectF rect; // the button's own area, without room left for shadows
    bool pressed = false;
    double pressAmount = 0; // 0 released, 1 pressed, animated by the style's press animation
    ColorScheme scheme = ColorScheme::light;
    qreal devicePixelRatio = 1;
    QSizeF labelSize;  // the label's natural size, without padding
    QColor labelColor; // the label's own colour, where the style sets none
    QImage backdrop;   // what lies beneath rect, blurred and tinted; only for styles that blur it
};

// Draws the button's label into rect; foreground nullopt keeps the label's own colour.
using LabelPainter = std::function<void(QPainter &, const QRectF &rect, const std::optional<QColor> &foreground)>;

// A look of a kit button: a value that draws a label for the pressed state. It keeps no state.
class KitButtonStyle {
public:
    virtual ~KitButtonStyle() = default;
    virtual std::unique_ptr<KitButtonStyle> clone() const = 0;

    virtual void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const = 0;
    // The label colour the style sets; nullopt leaves the label's own.
    virtual std::optional<QColor> foreground(bool pressed) const = 0;
    // The area that takes clicks.
    virtual QPainterPath hitShape(const QRectF &rect) const;
    // How far drawing reaches beyond rect (shadows, glows).
    virtual double reach(const QSizeF &size) const;
    // How pressAmount follows the pressed flag; nullopt: it jumps.
    virtual std::optional<Animation> pressAnimation() const;
    // Space the style puts between the label and the button's edges; nullopt leaves the button's.
    virtual std::optional<QMarginsF> labelPadding() const;
    // Whether the style draws the blurred backdrop behind itself.
    virtual bool blursBackground() const;

protected:
    // A layer of the button's size: the background (clear when absent) behind the label in
    // foreground, the label scaled about the centre and tilted back about its horizontal axis.
    static QImage labelLayer(const ButtonPaintState &state, const std::optional<QColor> &background, double labelScale,
                             const LabelPainter &label, const std::optional<QColor> &foreground,
                             double tiltDegrees = 0);
};

// Gives a style value its clone().
template <class Derived>
class KitButtonStyleValue : public KitButtonStyle {
public:
    std::unique_ptr<KitButtonStyle> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }
};
