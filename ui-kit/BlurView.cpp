#include "ui-kit/BlurView.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

#include <cmath>

BlurView::BlurView(QWidget *parent) : QWidget(parent)
{
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, qOverload<>(&QWidget::update));
}

QColor BlurView::tint(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QColor::fromRgbF(1, 1, 1, 0.69f) : QColor::fromRgbF(0, 0, 0, 0.69f);
}

QImage BlurView::backdrop() const
{
    QWidget *top = window();
    const QRect area(mapTo(top, QPoint(0, 0)), size());
    QImage image(std::max(1, int(std::ceil(double(width()) / downscale))),
                 std::max(1, int(std::ceil(double(height()) / downscale))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(1.0 / downscale, 1.0 / downscale);
    painter.translate(-area.topLeft());
    paintBeneath(painter, *top, area);
    return image;
}

bool BlurView::paintBeneath(QPainter &painter, QWidget &widget, const QRect &area) const
{
    if (&widget == this)
        return true;
    if (widget.inherits("QOpenGLWidget"))
        return false;
    const QPoint origin = widget.mapTo(window(), QPoint(0, 0));
    const QRect visible = area.intersected(QRect(origin, widget.size()));
    if (visible.isEmpty() && !widget.isAncestorOf(this))
        return false;
    // render() places the source region's top-left corner at the target offset; an empty region
    // would mean the whole widget.
    if (!visible.isEmpty())
        widget.render(&painter, visible.topLeft(), QRegion(visible.translated(-origin)),
                      widget.isWindow() || widget.autoFillBackground() ? RenderFlags(DrawWindowBackground)
                                                                       : RenderFlags());
    for (QObject *object : widget.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        if (paintBeneath(painter, *child, area))
            return true;
    }
    return false;
}

void BlurView::paintEvent(QPaintEvent *)
{
    QImage image = backdrop();
    effects::gaussianBlur(image, blurRadius / downscale, effects::Edges::clamp);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
    painter.fillRect(rect(), tint(ColorSchemeProvider::shared().scheme()));
}
