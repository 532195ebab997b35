/*
 * Paints an accent patch that one animated angle turns about the view's centre, beneath two
 * panels. Showing starts the animation and hiding puts the angle back to its start. Each change of
 * the angle asks for a repaint, which composes the frame anew.
 */
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"

#include "service/account/InterfaceEngine.h"
#include "widgets/overlay/EdgePanels.h"
#include "ui-kit/ImageEffects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

FullScreenLoadingIndicatorIndefiniteView::FullScreenLoadingIndicatorIndefiniteView(const InterfaceEngine &engine,
                                                                                   QWidget *parent,
                                                                                   Scheduler &scheduler)
    : QWidget(parent), engine_(engine), angle_(startAngle, this, scheduler)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&angle_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void FullScreenLoadingIndicatorIndefiniteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A further show event must not restart a turn that is already running.
    if (!angle_.isAnimating())
        angle_.animate(0, Animation::linear(turnSeconds).repeatForever(false));
}

void FullScreenLoadingIndicatorIndefiniteView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Back to the start angle, so the next showing begins with a whole turn and not where this one
    // stopped.
    angle_.setValue(startAngle);
}

QImage FullScreenLoadingIndicatorIndefiniteView::render(const QSizeF &size, qreal devicePixelRatio) const
{
    QImage image = effects::layer(size, devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(QPointF(0, 0), size);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a screen 1080 high the patch sits 540 below the centre; without a screen it stays
    // centred.
    const double shift = screen ? screen->geometry().height() / 2.0 : 0;
    const double m = edge_panels::margin();
    // The blurred patch is made once per size and colour; each frame only turns it.
    p.save();
    // rotate() turns about the origin, so the centre is moved there and back. At 180 degrees the
    // patch lies as far above the centre as it lies below at 0.
    p.translate(bounds.center());
    p.rotate(angle_.value());
    p.translate(-bounds.center());
    p.drawImage(QPointF(-m, shift - m), edge_panels::glow(size, devicePixelRatio, engine_.colors().accent));
    p.restore();
    edge_panels::paintPanel(p, bounds, edge_panels::innerScale, displayCornerRadius, Qt::black);
    edge_panels::paintPanel(p, bounds, edge_panels::outerScale, displayCornerRadius, Qt::black);
    return image;
}

void FullScreenLoadingIndicatorIndefiniteView::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(QPointF(0, 0), render(QSizeF(size()), devicePixelRatioF()));
}

#include "moc_FullScreenLoadingIndicatorIndefiniteView.cpp"
