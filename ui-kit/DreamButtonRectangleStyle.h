#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/DreamFontStyle.h"
#include "ui-kit/KitButtonStyle.h"

// The Dream rectangular looks: the padded label on a rounded plate with the kit's light neumorphic
// shadow; while pressed the label shrinks to 95 % and tilts back by 8 degrees, and plate and label
// grow more saturated. Eases out over 0.05 s. The two looks differ in the label and plate colours.
class DreamButtonRectangleStyle : public KitButtonStyle {
public:
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    double reach(const QSizeF &size) const override;
    std::optional<Animation> pressAnimation() const override;
    std::optional<QMarginsF> labelPadding() const override;

    std::optional<double> cornerRadius; // absent: 15
    std::optional<double> padding;      // absent: 10
    DreamFontStyle fontStyle;           // carried; the look does not depend on it

protected:
    DreamButtonRectangleStyle(std::optional<double> cornerRadius, double padding, DreamFontStyle fontStyle)
        : cornerRadius(cornerRadius), padding(padding), fontStyle(fontStyle)
    {
    }

    // The label's colour (nullopt: its own) and the plate's, in a scheme.
    virtual std::optional<QColor> labelColor(const ButtonPaintState &state) const = 0;
    virtual QColor plateColor(const ButtonPaintState &state) const = 0;
};

// The coloured plate: caller-chosen label and plate colours.
class DreamButtonRectangleStyleColored : public DreamButtonRectangleStyle {
public:
    DreamButtonRectangleStyleColored(std::optional<double> cornerRadius, double padding,
                                     std::optional<QColor> fontColor, DreamFontStyle fontStyle,
                                     std::optional<QColor> foregroundColor)
        : DreamButtonRectangleStyle(cornerRadius, padding, fontStyle), fontColor(fontColor),
          foregroundColor(foregroundColor)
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
    DreamButtonRectangleStyleNeutral(std::optional<double> cornerRadius, double padding, DreamFontStyle fontStyle)
        : DreamButtonRectangleStyle(cornerRadius, padding, fontStyle)
    {
    }

    std::unique_ptr<KitButtonStyle> clone() const override;
    std::optional<QColor> foreground(bool pressed) const override;

protected:
    std::optional<QColor> labelColor(const ButtonPaintState &state) const override;
    QColor plateColor(const ButtonPaintState &state) const override;
};
