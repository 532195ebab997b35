#pragma once

#include "ui-kit/KitButtonStyle.h"
#include "ui-kit/ShaGlow.h"

// A filled button look: accent label shrinking while pressed, optional backgrounds, circle or rounded
// clip, and a glow when it has a background.
class TeraButtonStyle : public KitButtonStyleValue<TeraButtonStyle> {
public:
    TeraButtonStyle(QColor accent, std::optional<QColor> pressedAccent, std::optional<QColor> backgroundColor,
                    std::optional<QColor> pressedBackground, std::optional<double> cornerRadius, bool circle,
                    std::optional<ShaGlow> shaglow);

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    double reach(const QSizeF &size) const override;
    std::optional<Animation> pressAnimation() const override;

    QColor accent;
    std::optional<QColor> pressedAccent;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> pressedBackground; // absent: clear while pressed (no fallback)
    std::optional<double> cornerRadius;
    bool circle;
    std::optional<ShaGlow> shaglow; // drawn only with a backgroundColor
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
