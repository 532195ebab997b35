#pragma once

// Kept as one of the kit's button styles; nothing in the program uses it yet.

#include "ui-kit/GlobalLayout.h"
#include "ui-kit/VaroButtonStyle.h"

class QWidget;

// The kit's most configurable button look: the Varo look plus an optional blurred backdrop behind
// the background, its own padding, and modes that add a line, or a line and an arrow, after the
// label.
class SolButtonStyle : public VaroButtonStyle {
public:
    enum class ButtonMode { standard, leadingLine, centerLine, leadingLineCircle };

    SolButtonStyle(QColor accent, std::optional<QColor> pressedAccent, std::optional<QColor> backgroundColor,
                   std::optional<QColor> pressedBackgroundColor, std::optional<QColor> borderColor, double borderRadius,
                   std::optional<double> cornerRadius, bool circle, bool shadowEnabled,
                   std::optional<QColor> shadowColor, std::optional<QColor> pressedShadowColor, double shadowRadius,
                   QPointF shadowOffset, bool blurBackground, ButtonMode mode, std::optional<double> padding,
                   std::optional<double> horizontalPadding);

    std::unique_ptr<KitButtonStyle> clone() const override { return std::make_unique<SolButtonStyle>(*this); }
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QMarginsF> labelPadding() const override;
    bool blursBackground() const override { return blurBackground; }

    // Where the label, the line and the arrow go inside the padded label area.
    struct Parts {
        QRectF label;
        QRectF line;  // empty without a line
        QRectF arrow; // empty without an arrow
    };
    Parts parts(const QRectF &inner, QSizeF labelSize) const;

    bool blurBackground;
    ButtonMode mode;
    std::optional<double> padding;           // absent: defaultPadding
    std::optional<double> horizontalPadding; // absent: padding plus 15 at the sides in every mode but standard

    static constexpr double lineHeight = 1.5;
};

// The two shadow presets of the Sol family.
enum class SolShadowStyle { content, small };

struct SolShadow {
    double radius;
    double yOffset;
    static SolShadow of(SolShadowStyle style);

    // Gives widget a shadow of the preset in color, straight below it.
    static void apply(QWidget &widget, SolShadowStyle style, const QColor &color);
};
