/*
 * Builds a mask from a white glow, a white panel and a black panel, then turns brightness into
 * alpha. Painting and outside callers both go through the static render(), so they share its
 * cache.
 */
#include "widgets/overlay/EdgeMaskView.h"

#include "widgets/overlay/EdgePanels.h"
#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"

#include <QPainter>

EdgeMaskView::EdgeMaskView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QImage EdgeMaskView::render(const QSizeF &size, qreal devicePixelRatio)
{
    // The mask depends on nothing but its size.
    static EffectCache cache(4);
    return cache.image(QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(devicePixelRatio),
                       [&] { return draw(size, devicePixelRatio); });
}

QImage EdgeMaskView::draw(const QSizeF &size, qreal devicePixelRatio)
{
    QImage image = effects::layer(size, devicePixelRatio);
    {
        // The painter has to end before the pixels are converted below, hence the inner block.
        QPainter p(&image);
        const QRectF bounds(QPointF(0, 0), size);
        const double m = edge_panels::margin();
        p.drawImage(QPointF(-m, -m), edge_panels::glow(size, devicePixelRatio, Qt::white));
        edge_panels::paintPanel(p, bounds, edge_panels::innerScale, displayCornerRadius, Qt::white);
        // Black becomes transparent, so only the rim outside this panel stays: 1000 wide gives a
        // panel of 995 and 2.5 left at either side.
        edge_panels::paintPanel(p, bounds, edge_panels::outerScale, displayCornerRadius, Qt::black);
    }
    effects::luminanceToAlpha(image);
    return image;
}

void EdgeMaskView::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(QPointF(0, 0), render(QSizeF(size()), devicePixelRatioF()));
}

#include "moc_EdgeMaskView.cpp"
