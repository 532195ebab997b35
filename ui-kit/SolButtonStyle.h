#pragma once

// Kept as one of the kit's button styles; nothing in the program uses it yet.

#include "ui-kit/GlobalLayout.h"
#include "ui-kit/VaroButtonStyle.h"

class QWidget;

// What the Sol look adds after the label: nothing, a line, or a line and an arrow.
enum class SolButtonMode { standard, leadingLine, centerLine, leadingLineCircle };

// The named values of a Sol look, in declaration order: the Varo values, then the backdrop, the
// mode and the padding. Any left out are absent, false, zero or standard.
struct SolButtonFields {
    QColor accent{};
    std::optional<QColor> pressedAccent = std::nullopt;
    std::optional<QColor> backgroundColor = std::nullopt;
    std::optional<QColor> pressedBackgroundColor = std::nullopt;
    std::optional<QColor> borderColor = std::nullopt;
    double borderRadius = 0;
    std::optional<double> cornerRadius = std::nullopt;
    bool circle = false;
    bool shadowEnabled = false;
    std::optional<QColor> shadowColor = std::nullopt;
    std::optional<QColor> pressedShadowColor = std::nullopt;
    double shadowRadius = 0;
    QPointF shadowOffset{};
    bool blurBackground = false;
    SolButtonMode mode = SolButtonMode::standard;
    std::optional<double> padding = std::nullopt;
    std::optional<double> horizontalPadding = std::nullopt;
};

// The kit's most configurable button look: the Varo look plus an optional blurred backdrop behind
// the background, its own padding, and modes that add a line, or a line and an arrow, after the
// label.
class SolButtonStyle : public VaroButtonStyle {
public:
    using ButtonMode = SolButtonMode;

    // The shadow colours fall back as the Varo look's do.
    explicit SolButtonStyle(const SolButtonFields &fields);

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
