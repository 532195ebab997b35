#pragma once

#include "ui-kit/KitButtonStyle.h"
#include "ui-kit/ShaGlow.h"

// The named values of a Tera look, in declaration order; any left out are absent or false.
struct TeraButtonFields {
    QColor accent{};
    std::optional<QColor> pressedAccent = std::nullopt;
    std::optional<QColor> backgroundColor = std::nullopt;
    std::optional<QColor> pressedBackground = std::nullopt; // absent: clear while pressed (no fallback)
    std::optional<double> cornerRadius = std::nullopt;
    bool circle = false;
    std::optional<ShaGlow> shaglow = std::nullopt; // drawn only with a backgroundColor
};

// A filled button look: accent label shrinking while pressed, optional backgrounds, circle or rounded
// clip, and a glow when it has a background.
class TeraButtonStyle : public KitButtonStyleValue<TeraButtonStyle>, public TeraButtonFields {
public:
    explicit TeraButtonStyle(TeraButtonFields fields) : TeraButtonFields(std::move(fields)) {}

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    double reach(const QSizeF &size) const override;
    std::optional<Animation> pressAnimation() const override;
};

// The look of buttons whose label is a whole cell or card: a faint rounded wash while pressed, and
// the rounded cell as the clickable area.
class TeraButtonCellStyle : public KitButtonStyleValue<TeraButtonCellStyle> {
public:
    explicit TeraButtonCellStyle(double cornerRadius) : cornerRadius(cornerRadius) {}

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    std::optional<Animation> pressAnimation() const override;

    // The wash at a press amount (0 released, 1 pressed).
    static QColor wash(ColorScheme scheme, double pressAmount);

    double cornerRadius;
};
