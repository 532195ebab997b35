#pragma once

#include "ui-kit/KitButtonStyle.h"

#include <QPointF>

// The named values of a Varo look, in declaration order; any left out are absent, false or zero.
struct VaroButtonFields {
    QColor accent{};
    std::optional<QColor> pressedAccent = std::nullopt;
    std::optional<QColor> backgroundColor = std::nullopt;
    std::optional<QColor> pressedBackground = std::nullopt; // absent: clear while pressed (no fallback)
    std::optional<QColor> borderColor = std::nullopt;
    double borderRadius = 0;                           // the outline's line width
    std::optional<double> cornerRadius = std::nullopt; // absent: no rounded clip and no outline
    bool circle = false;
    bool shadowEnabled = false;
    std::optional<QColor> shadowColor = std::nullopt;        // absent: backgroundColor
    std::optional<QColor> pressedShadowColor = std::nullopt; // absent: shadowColor
    double shadowRadius = 0;
    QPointF shadowOffset{};
};

// The button look of most forms and actions: tinted label, shrunk while pressed, a background,
// an optional outline and clips, and an optional shadow; each colour with its pressed variant.
class VaroButtonStyle : public KitButtonStyleValue<VaroButtonStyle>, public VaroButtonFields {
public:
    // shadowColor falls back to backgroundColor, pressedShadowColor to the resolved shadowColor.
    explicit VaroButtonStyle(const VaroButtonFields &fields);

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    double reach(const QSizeF &size) const override;

protected:
    // The shadow colour of the state; none when no shadow shows (disabled, no colour, or a clear one).
    std::optional<QColor> visibleShadow(bool pressed) const;
    // Outlines, clips and shadows a layer of the button's size holding background and label, and
    // draws it.
    void finish(QPainter &painter, const ButtonPaintState &state, QImage layer) const;
};
