#pragma once

#include "ui-kit/KitButtonStyle.h"

// The button look of most forms and actions: tinted label, shrunk while pressed, a background,
// an optional outline and clips, and an optional shadow; each colour with its pressed variant.
class VaroButtonStyle : public KitButtonStyleValue<VaroButtonStyle> {
public:
    // shadowColor falls back to backgroundColor, pressedShadowColor to the resolved shadowColor.
    VaroButtonStyle(QColor accent, std::optional<QColor> pressedAccent, std::optional<QColor> backgroundColor,
                    std::optional<QColor> pressedBackground, std::optional<QColor> borderColor, double borderRadius,
                    std::optional<double> cornerRadius, bool circle, bool shadowEnabled,
                    std::optional<QColor> shadowColor, std::optional<QColor> pressedShadowColor, double shadowRadius,
                    QPointF shadowOffset);

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    double reach(const QSizeF &size) const override;

    QColor accent;
    std::optional<QColor> pressedAccent;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> pressedBackground; // absent: clear while pressed (no fallback)
    std::optional<QColor> borderColor;
    double borderRadius; // the outline's line width
    std::optional<double> cornerRadius;
    bool circle;
    bool shadowEnabled;
    std::optional<QColor> shadowColor;
    std::optional<QColor> pressedShadowColor;
    double shadowRadius;
    QPointF shadowOffset;

protected:
    // The shadow colour of the state; none when no shadow shows (disabled, no colour, or a clear one).
    std::optional<QColor> visibleShadow(bool pressed) const;
    // Outlines, clips and shadows a layer of the button's size holding background and label, and
    // draws it.
    void finish(QPainter &painter, const ButtonPaintState &state, QImage layer) const;
};
