#pragma once

// Kept for the soft style; nothing in the program uses it yet.

#include "ui-kit/KitButtonStyle.h"

#include <functional>

// The outline of a soft button for its rectangle (rounded rectangle, capsule, circle...).
using SoftShape = std::function<QPainterPath(const QRectF &rect)>;

enum class SoftButtonPressedEffect { none, flat, hard };

// The named values of a soft button, in declaration order.
struct SoftButtonFields {
    SoftShape shape{};
    QColor mainColor{};
    QColor textColor{};
    QColor darkShadowColor{};
    QColor lightShadowColor{};
};

// The named values of a soft button whose pressed look is chosen, in declaration order.
struct SoftDynamicButtonFields {
    SoftShape shape{};
    QColor mainColor{};
    QColor textColor{};
    QColor darkShadowColor{};
    QColor lightShadowColor{};
    SoftButtonPressedEffect pressedEffect = SoftButtonPressedEffect::none;
};

// What both soft styles share: a slab of one colour raised out of the surface by two outer shadows, sunk into it
// by an inner shadow while pressed. The layers are cached per size, scale, outline and colours, so repaints only
// composite them.
class SoftButtonLook : public KitButtonStyle, public SoftButtonFields {
public:
    explicit SoftButtonLook(SoftButtonFields fields);

    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    double reach(const QSizeF &size) const override;
    std::optional<QMarginsF> labelPadding() const override;

    static constexpr double pressedLabelScale = 0.97;
    static constexpr double innerShadowSpread = 0.15;
    static constexpr double innerShadowRadius = 3;
    static constexpr double outerShadowOffset = 6;
    static constexpr double outerShadowRadius = 3;

protected:
    // The surface with its outer shadows, placed at the button's rect.
    void paintRaised(QPainter &painter, const ButtonPaintState &state) const;
    // The surface with its inner shadow.
    void paintPressed(QPainter &painter, const ButtonPaintState &state) const;
    // The shape stroked 1 pt in the dark shadow colour under a flat fill: the outer half shows.
    void paintFlat(QPainter &painter, const ButtonPaintState &state) const;
    void paintLabel(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const;

private:
    QString layerKey(const char *kind, const ButtonPaintState &state) const;
};

// The label stretched over the width offered; pressed, the inner shadow replaces the raised slab.
class SoftButtonStyle : public SoftButtonLook {
public:
    using SoftButtonLook::SoftButtonLook;
    std::unique_ptr<KitButtonStyle> clone() const override;
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
};

// The label's own width; the pressed look is chosen by pressedEffect, and with none the raised slab stays while
// only the label shrinks.
class SoftDynamicButtonStyle : public SoftButtonLook {
public:
    explicit SoftDynamicButtonStyle(SoftDynamicButtonFields fields);
    std::unique_ptr<KitButtonStyle> clone() const override;
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;

    SoftButtonPressedEffect pressedEffect;
};
