#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <vector>

// Draws a widget with neutral placeholder shapes over its texts and images: one rounded bar per line
// of every label's text, and one box over every image or other drawn leaf, so a page built from a
// sample record keeps its layout and shows none of the sample's content.
class RedactionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit RedactionEffect(QWidget &widget);

    // The placeholder shapes in the widget's coordinates.
    static std::vector<QRectF> placeholders(const QWidget &widget);
    // The text colour, faint over the background.
    static QColor placeholderColor(const QWidget &widget);

protected:
    void draw(QPainter *painter) override;

private:
    QPointer<QWidget> widget_;
};
