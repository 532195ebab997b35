#pragma once

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/KitButtonStyle.h"
#include "ui-kit/Typography.h"

#include <QAbstractButton>
#include <QMarginsF>

#include <memory>

// A button drawn by a kit style value. Its label is an optional symbol followed by an optional
// text, in the widget's font; child widgets laid out inside it (cells, cards) are drawn over the
// style, keep the WindowText colour they set themselves and otherwise take the style's label colour
// through the palette. The widget leaves room around its
// own area for the style's shadow or glow; clicks count only inside the style's hit shape.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(const KitButtonStyle &style, QWidget *parent = nullptr);

    void setButtonStyle(const KitButtonStyle &style);
    const KitButtonStyle &buttonStyle() const { return *style_; }

    // A symbol name of the kit's symbol table, drawn at pixelSize and weight.
    void setSymbol(const QString &name, double pixelSize, FontWeight weight = FontWeight::regular);
    // Template art (see template_art) in the symbol's place, pixelSize square, tinted like a symbol.
    void setArt(const QString &name, double pixelSize);
    // Space between the label and the button's edges, where the style sets none.
    void setLabelPadding(const QMarginsF &padding);
    QMarginsF labelPadding() const;

    // The button's own area, without the room left for shadows.
    QRectF bodyRect() const;
    double pressAmount() const { return pressAmount_.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pressChanged();
    void paintLabel(QPainter &painter, const QRectF &rect, const std::optional<QColor> &foreground) const;
    void updateMargins();
    QSizeF labelSize() const;

    std::unique_ptr<KitButtonStyle> style_;
    QString symbol_;
    double symbolSize_ = 0;
    FontWeight symbolWeight_ = FontWeight::regular;
    bool symbolIsArt_ = false;
    QMarginsF padding_;
    AnimatedValue pressAmount_{0};
    bool wasDown_ = false;
};
