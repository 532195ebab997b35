#include "ui-kit/BlurView.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

#include <cmath>

namespace {

// What a widget hands out as its backdrop; a child of that widget.
class BackdropSource : public QObject {
    Q_OBJECT
public:
    BackdropSource(std::function<QImage()> latest, QWidget &widget) : QObject(&widget), latest(std::move(latest)) {}

    std::function<QImage()> latest;
};

BackdropSource *backdropSource(const QWidget &widget)
{
    return widget.findChild<BackdropSource *>(QString(), Qt::FindDirectChildrenOnly);
}

bool hidesWhatLiesBeneath(const QWidget &widget)
{
    return widget.testAttribute(Qt::WA_OpaquePaintEvent)
           || (widget.autoFillBackground() && widget.palette().brush(widget.backgroundRole()).isOpaque());
}

// Where what lies beneath area (in window coordinates) of widget begins: its closest opaque ancestor
// covering the area hides everything under it, else the window.
QWidget &backdropBase(const QWidget &widget, const QRect &area)
{
    QWidget *top = widget.window();
    for (QWidget *ancestor = widget.parentWidget(); ancestor && ancestor != top; ancestor = ancestor->parentWidget())
        if (hidesWhatLiesBeneath(*ancestor) && QRect(ancestor->mapTo(top, QPoint(0, 0)), ancestor->size()).contains(area))
            return *ancestor;
    return *top;
}

} // namespace

BlurView::BlurView(QWidget *parent) : QWidget(parent)
{
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, qOverload<>(&QWidget::update));
}

QColor BlurView::tint(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QColor::fromRgbF(1, 1, 1, 0.69f) : QColor::fromRgbF(0, 0, 0, 0.69f);
}

void BlurView::setBackdropSource(QWidget &widget, std::function<QImage()> latest)
{
    delete backdropSource(widget);
    new BackdropSource(std::move(latest), widget);
}

void BlurView::backdropSourceChanged(const QWidget &widget)
{
    for (BlurView *view : widget.window()->findChildren<BlurView *>())
        view->update();
}

QImage BlurView::backdrop() const { return backdrop(*this, rect()); }

QImage BlurView::backdrop(const QWidget &widget, const QRect &area)
{
    const QRect inWindow(widget.mapTo(widget.window(), area.topLeft()), area.size());
    QImage image(std::max(1, int(std::ceil(double(area.width()) / downscale))),
                 std::max(1, int(std::ceil(double(area.height()) / downscale))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(1.0 / downscale, 1.0 / downscale);
    painter.translate(-inWindow.topLeft());
    paintBeneath(painter, backdropBase(widget, inWindow), inWindow, widget);
    return image;
}

QImage BlurView::blurred(const QWidget &widget, const QRect &area)
{
    return blur(backdrop(widget, area), area.size(), ColorSchemeProvider::shared().scheme());
}

QImage BlurView::blur(const QImage &backdrop, QSize size, ColorScheme scheme)
{
    QImage image = backdrop;
    effects::gaussianBlur(image, blurRadius / downscale, effects::Edges::clamp);
    QImage result = effects::layer(size, 1);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    painter.fillRect(QRectF(QPointF(0, 0), size), tint(scheme));
    return result;
}

bool BlurView::paintBeneath(QPainter &painter, QWidget &widget, const QRect &area, const QWidget &stop)
{
    if (&widget == &stop)
        return true;
    const QPoint origin = widget.mapTo(stop.window(), QPoint(0, 0));
    const QRect visible = area.intersected(QRect(origin, widget.size()));
    if (visible.isEmpty() && !widget.isAncestorOf(&stop))
        return false;
    const BackdropSource *source = backdropSource(widget);
    if (source && !visible.isEmpty()) {
        const QImage copy = source->latest();
        if (!copy.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setClipRect(visible);
            painter.drawImage(QRectF(origin, widget.size()), copy);
            painter.restore();
        }
    }
    // render() places the source region's top-left corner at the target offset; an empty region
    // would mean the whole widget. OpenGL views are not read back.
    if (!source && !visible.isEmpty() && !widget.inherits("QOpenGLWidget"))
        widget.render(&painter, visible.topLeft(), QRegion(visible.translated(-origin)),
                      widget.isWindow() || widget.autoFillBackground() ? RenderFlags(DrawWindowBackground)
                                                                       : RenderFlags());
    for (QObject *object : widget.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        if (paintBeneath(painter, *child, area, stop))
            return true;
    }
    return false;
}

void BlurView::paintEvent(QPaintEvent *)
{
    const QImage beneath = backdrop();
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    if (!blurred_ || blurred_->scheme != scheme || blurred_->result.size() != size() || blurred_->backdrop != beneath)
        blurred_ = Blurred{beneath, scheme, blur(beneath, size(), scheme)};
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), blurred_->result);
}

#include "BlurView.moc"
