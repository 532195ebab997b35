#pragma once

#include <QGraphicsEffect>
#include <QImage>

#include <functional>
#include <optional>

// A graphics effect that works on the widget's drawing as a premultiplied image.
class ImageGraphicsEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    // The widget's drawing at its device pixel ratio, and where its top-left corner goes; a null
    // image when there is nothing to draw.
    QImage sourceImage(QPointF &offset);

    // Paints content with its top-left corner at topLeft, reaching at most reach beyond it.
    using Paint = std::function<void(QPainter &, const QImage &content, QPointF topLeft)>;
    using Reach = std::function<double(QSizeF contentSize)>;
    // Draws what paint makes of the widget's drawing. The result is kept and drawn again while the
    // drawing stays the same, so a repaint (a scroll, a neighbour's change) costs a comparison, not
    // the effect's work; forget() drops it when something else the painting reads has changed.
    void drawKept(QPainter *painter, const Reach &reach, const Paint &paint);
    void forget() { kept_.reset(); }

private:
    struct Kept {
        QImage content;
        QImage result;
        double margin; // of result around content, on every side
    };
    std::optional<Kept> kept_;
};
