#include "ui-kit/BlurView.h"

#include "ui-kit/ImageEffects.h"

#include <QGraphicsEffect>
#include <QPaintEvent>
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
        if (hidesWhatLiesBeneath(*ancestor)
            && QRect(ancestor->mapTo(top, QPoint(0, 0)), ancestor->size()).contains(area))
            return *ancestor;
    return *top;
}

// Backdrops being read: a blur view drawn into another's backdrop shows the blur it keeps.
int backdropReads = 0;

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

QImage BlurView::backdrop() const
{
    return backdrop(*this, rect());
}

QImage BlurView::backdrop(const QWidget &widget, const QRect &area)
{
    QImage image(std::max(1, int(std::ceil(double(area.width()) / downscale))),
                 std::max(1, int(std::ceil(double(area.height()) / downscale))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    readBackdrop(image, widget, area, area);
    return image;
}

void BlurView::readBackdrop(QImage &image, const QWidget &widget, const QRect &area, const QRect &part)
{
    // The part grown to whole pixels of the image, so each pixel is drawn whole, as in a full read.
    const QRect pixels = QRectF(QPointF(part.topLeft() - area.topLeft()) / downscale, QSizeF(part.size()) / downscale)
                             .toAlignedRect()
                             .intersected(image.rect());
    if (pixels.isEmpty())
        return;
    const QRect inWindow(widget.mapTo(widget.window(), area.topLeft()), area.size());
    const QRect partInWindow(inWindow.topLeft() + pixels.topLeft() * downscale, pixels.size() * downscale);
    ++backdropReads;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(pixels, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(pixels);
    painter.scale(1.0 / downscale, 1.0 / downscale);
    painter.translate(-inWindow.topLeft());
    paintBeneath(painter, backdropBase(widget, inWindow), partInWindow.intersected(inWindow), widget);
    painter.end();
    --backdropReads;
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
    // An ancestor's graphics effect draws its whole subtree, stop and what lies above it included:
    // of such an ancestor only the background is beneath.
    const bool effectOverStop = widget.graphicsEffect() && widget.graphicsEffect()->isEnabled()
                                && widget.isAncestorOf(&stop);
    if (effectOverStop && !visible.isEmpty() && widget.autoFillBackground())
        painter.fillRect(visible, widget.palette().brush(widget.backgroundRole()));
    // render() places the source region's top-left corner at the target offset; an empty region
    // would mean the whole widget. OpenGL views are not read back.
    if (!source && !effectOverStop && !visible.isEmpty() && !widget.inherits("QOpenGLWidget"))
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

void BlurView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), currentBlur(event->rect()));
}

const QImage &BlurView::currentBlur(const QRect &dirty)
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const bool kept = blurred_ && blurred_->scheme == scheme && blurred_->result.size() == size();
    // Drawn into another view's backdrop, the view shows the blur it took when the window drew it.
    if (!kept || backdropReads == 0)
        refresh(dirty, scheme, kept);
    return blurred_->result;
}

void BlurView::refresh(const QRect &dirty, ColorScheme scheme, bool kept)
{
    QImage beneath;
    if (kept && !dirty.contains(rect())) {
        // Only what lies beneath the part being drawn can have changed: that part is read again.
        beneath = blurred_->backdrop;
        readBackdrop(beneath, *this, rect(), dirty);
        if (beneath == blurred_->backdrop)
            return;
        // The blur spreads the change beyond the part: the view is drawn again around it.
        const int reach = int(std::ceil(3 * blurRadius)) + downscale;
        update(dirty.adjusted(-reach, -reach, reach, reach));
    } else {
        beneath = backdrop();
        if (kept && beneath == blurred_->backdrop)
            return;
    }
    blurred_ = Blurred{beneath, scheme, blur(beneath, size(), scheme)};
}

#include "BlurView.moc"

#include "moc_BlurView.cpp"
