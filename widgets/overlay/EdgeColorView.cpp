/*
 * Composes a glow and two panels into an image and paints it, the glow's colour being a blend of
 * two end colours driven by one animated progress value. setColor() moves both ends and restarts
 * or finishes the progress, and each progress change repaints.
 */
#include "widgets/overlay/EdgeColorView.h"

#include "widgets/overlay/EdgePanels.h"
#include "ui-kit/ImageEffects.h"

#include <QPainter>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    const auto lerp = [t](float x, float y) { return x + float(t) * (y - x); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

} // namespace

EdgeColorView::EdgeColorView(QColor color, QColor backgroundColor, QWidget *parent, Scheduler &scheduler)
    : QWidget(parent), from_(color), color_(color), backgroundColor_(backgroundColor), progress_(1, this, scheduler)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&progress_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void EdgeColorView::setColor(const QColor &color, bool animated)
{
    // This must be read before the target and the progress change: a new colour arriving in the
    // middle of a fade then starts from the blend on screen, not from the old target.
    from_ = shownColor();
    color_ = color;
    if (animated) {
        progress_.setValue(0);
        progress_.animate(1, Animation::linear(1.2));
    } else {
        progress_.setValue(1);
    }
    update();
}

QColor EdgeColorView::shownColor() const
{
    return mix(from_, color_, progress_.value());
}

QImage EdgeColorView::render(const QSizeF &size, qreal devicePixelRatio) const
{
    QImage image = effects::layer(size, devicePixelRatio);
    QPainter p(&image);
    const QRectF bounds(QPointF(0, 0), size);
    const double m = edge_panels::margin();
    // The glow image is padded by the margin on each side, so the negative offset lines its
    // unpadded area up with bounds.
    p.drawImage(QPointF(-m, -m), edge_panels::glow(size, devicePixelRatio, shownColor()));
    edge_panels::paintPanel(p, bounds, edge_panels::innerScale, displayCornerRadius, Qt::black);
    edge_panels::paintPanel(p, bounds, edge_panels::outerScale, displayCornerRadius, backgroundColor_);
    return image;
}

void EdgeColorView::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(QPointF(0, 0), render(QSizeF(size()), devicePixelRatioF()));
}

#include "moc_EdgeColorView.cpp"
