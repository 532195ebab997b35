#pragma once

#include <QProxyStyle>

// The application style: the platform's, except that no text field ever shows a focus ring, the menu
// bar's overflow button shows the kit's chevron (the platform's loads its picture files, and the image
// readers with them, while the window is made), and a scroll bar's groove is drawn once per look and
// kept: a scroll repaints only the slider and the arrows over a copy of it. (The raster engine splits a
// tall gradient or line of the groove over Qt's global pool and waits for the parts at every paint.)
class KitApplicationStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    using QProxyStyle::polish;
};
