#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/DreamFontStyle.h"
#include "ui-kit/KitButtonStyle.h"

// The named values every Dream plate has (all a neutral one has), in declaration order; those left
// out are absent.
struct DreamButtonRectangleFields {
    std::optional<double> cornerRadius = std::nullopt; // absent: 15
    std::optional<double> padding = std::nullopt;      // absent: 10
    DreamFontStyle fontStyle = DreamFontStyle::body;   // carried; the look does not depend on it
};

// The named values of a coloured Dream plate, in declaration order; those left out are absent.
struct DreamButtonRectangleColoredFields {
    std::optional<double> cornerRadius = std::nullopt;    // absent: 15
    std::optional<double> padding = std::nullopt;         // absent: 10
    std::optional<QColor> fontColor = std::nullopt;       // absent: the label's own colour
    DreamFontStyle fontStyle = DreamFontStyle::body;      // carried; the look does not depend on it
    std::optional<QColor> foregroundColor = std::nullopt; // the plate; absent: the label's own colour
};

// The Dream rectangular looks: the padded label on a rounded plate with the kit's light neumorphic
// shadow; while pressed the label shrinks to 95 % and tilts back by 8 degrees, and plate and label
// grow more saturated. Eases out over 0.05 s. The two looks differ in the label and plate colours.
class DreamButtonRectangleStyle : public KitButtonStyle, public DreamButtonRectangleFields {
public:
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    double reach(const QSizeF &size) const override;
    std::optional<Animation> pressAnimation() const override;
    std::optional<QMarginsF> labelPadding() const override;

protected:
    explicit DreamButtonRectangleStyle(const DreamButtonRectangleFields &fields) : DreamButtonRectangleFields(fields) {}

    // The label's colour (nullopt: its own) and the plate's, in a scheme.
    virtual std::optional<QColor> labelColor(const ButtonPaintState &state) const = 0;
    virtual QColor plateColor(const ButtonPaintState &state) const = 0;
};

// The coloured plate: caller-chosen label and plate colours.
class DreamButtonRectangleStyleColored : public DreamButtonRectangleStyle {
public:
    explicit DreamButtonRectangleStyleColored(const DreamButtonRectangleColoredFields &fields)
        : DreamButtonRectangleStyle(
            {.cornerRadius = fields.cornerRadius, .padding = fields.padding, .fontStyle = fields.fontStyle}),
          fontColor(fields.fontColor), foregroundColor(fields.foregroundColor)
    {
    }

    std::unique_ptr<KitButtonStyle> clone() const override;
    std::optional<QColor> foreground(bool pressed) const override;

    std::optional<QColor> fontColor;       // absent: the label's own colour
    std::optional<QColor> foregroundColor; // the plate; absent: the label's own colour

protected:
    std::optional<QColor> labelColor(const ButtonPaintState &state) const override;
    QColor plateColor(const ButtonPaintState &state) const override;
};

// The neutral plate: white, with a black label in the light scheme and a white one otherwise.
class DreamButtonRectangleStyleNeutral : public DreamButtonRectangleStyle {
public:
    explicit DreamButtonRectangleStyleNeutral(const DreamButtonRectangleFields &fields)
        : DreamButtonRectangleStyle(fields)
    {
    }

    std::unique_ptr<KitButtonStyle> clone() const override;
    std::optional<QColor> foreground(bool pressed) const override;

protected:
    std::optional<QColor> labelColor(const ButtonPaintState &state) const override;
    QColor plateColor(const ButtonPaintState &state) const override;
};
