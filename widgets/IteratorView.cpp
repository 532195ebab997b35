/*
 * Draws a gauge from two rasters of the same row of icons, grey below and coloured on top, the
 * upper one clipped to the filled width. The paint event uses the view's height as the icon size,
 * fetches both rasters through a cache shared across the process, and hands them to the static
 * paint.
 */
#include "widgets/IteratorView.h"

#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/TemplateArt.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int defaultIconSize = 20;

EffectCache &rowCache()
{
    static EffectCache cache(64);
    return cache;
}

QImage row(const QString &imageName, int maxValue, double icon, qreal dpr, const QColor &color)
{
    // The key must name everything the raster depends on; an input left out would let one gauge
    // receive another's image. The scale belongs to it because the pixel size differs between
    // screens.
    const QString key = imageName + '|' + QString::number(maxValue) + '|' + QString::number(icon) + '|'
                        + QString::number(dpr) + '|' + QString::number(color.rgba(), 16);
    return rowCache().image(key, [&] {
        QImage image = effects::layer(QSizeF(double(std::max(maxValue, 0)) * icon, icon), dpr);
        const QImage glyph = template_art::image(imageName, QSizeF(icon, icon), dpr, color);
        QPainter p(&image);
        for (int i = 0; i < maxValue; ++i)
            p.drawImage(QPointF(i * icon, 0), glyph);
        return image;
    });
}

} // namespace

IteratorView::IteratorView(double value, int maxValue, const QString &imageName, QWidget *parent)
    : QWidget(parent), value_(value), maxValue_(maxValue), imageName_(imageName)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize IteratorView::sizeHint() const
{
    return QSize(std::max(maxValue_, 0) * defaultIconSize, defaultIconSize);
}

double IteratorView::rowWidth() const
{
    return double(std::max(maxValue_, 0)) * height();
}

double IteratorView::fillWidth() const
{
    return fillWidth(value_, maxValue_, rowWidth());
}

double IteratorView::fillWidth(double value, int maxValue, double rowWidth)
{
    if (maxValue <= 0)
        return 0;
    // With 3.5 of 5 in a row 100 wide the fill is 70: three icons and half of the fourth. The test
    // above keeps a zero maxValue out of the division.
    return rowWidth * std::clamp(value / maxValue, 0.0, 1.0);
}

IteratorView::Rows IteratorView::rows(const QString &imageName, int maxValue, double iconSize, qreal devicePixelRatio,
                                      const QColor &fill)
{
    return {row(imageName, maxValue, iconSize, devicePixelRatio, Qt::gray),
            row(imageName, maxValue, iconSize, devicePixelRatio, fill)};
}

void IteratorView::paint(QPainter &painter, const QRectF &area, const Rows &rows, double fillWidth)
{
    painter.drawImage(area.topLeft(), rows.empty);
    if (fillWidth <= 0)
        return;
    painter.save();
    // Intersecting respects a clip the caller already set on the painter, and restore brings that
    // clip back for whatever is drawn next.
    painter.setClipRect(QRectF(area.topLeft(), QSizeF(fillWidth, area.height())), Qt::IntersectClip);
    painter.drawImage(area.topLeft(), rows.filled);
    painter.restore();
}

void IteratorView::paintEvent(QPaintEvent *)
{
    if (maxValue_ <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    paint(painter, rect(),
          rows(imageName_, maxValue_, height(), devicePixelRatioF(), palette().color(QPalette::Highlight)),
          fillWidth());
}

#include "moc_IteratorView.cpp"
