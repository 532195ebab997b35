#pragma once

#include <QGraphicsEffect>
#include <QImage>

// A graphics effect that works on the widget's drawing as a premultiplied image.
class ImageGraphicsEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    // The widget's drawing at its device pixel ratio, and where its top-left corner goes; a null
    // image when there is nothing to draw.
    QImage sourceImage(QPointF &offset);
};
