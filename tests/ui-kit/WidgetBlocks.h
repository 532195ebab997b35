#pragma once

#include <QImage>
#include <QWidget>

// A plain widget filled with one colour, for building what lies beneath or around a view.
inline QWidget *colouredBlock(QWidget *parent, const QColor &color, const QRect &geometry)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setGeometry(geometry);
    return w;
}

// The alpha of one pixel of a drawn image.
inline int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}
