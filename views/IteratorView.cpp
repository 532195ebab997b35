/*
 * Draws a value as a partly filled row of icons, painting the whole row in grey and then the same
 * row in the highlight colour, clipped to fillWidth(). row() builds each coloured strip and keeps
 * it in a cache shared by the views. The view's height sets the icon size, whatever its width.
 */
#include "views/IteratorView.h"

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

} // namespace

IteratorView::IteratorView(double value, int maxValue, const QString &imageName, QWidget *parent)
    : QWidget(parent), value_(value), maxValue_(maxValue), imageName_(imageName)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize IteratorView::sizeHint() const { return QSize(std::max(maxValue_, 0) * defaultIconSize, defaultIconSize); }

double IteratorView::rowWidth() const { return double(std::max(maxValue_, 0)) * height(); }

double IteratorView::fillWidth() const
{
    if (maxValue_ <= 0)
        return 0;
    // 3.5 of 5 at a height of 20 fills 70 of 100, which cuts the fourth icon in half.
    return rowWidth() * std::clamp(value_ / maxValue_, 0.0, 1.0);
}

QImage IteratorView::row(const QColor &color) const
{
    const double icon = height();
    const qreal dpr = devicePixelRatioF();
    // The cache is shared, so the key must name whatever the strip depends on; a property left out
    // could bring back another view's strip.
    const QString key = imageName_ + '|' + QString::number(maxValue_) + '|' + QString::number(icon) + '|' +
                        QString::number(dpr) + '|' + QString::number(color.rgba(), 16);
    return rowCache().image(key, [&] {
        QImage image = effects::layer(QSizeF(rowWidth(), icon), dpr);
        const QImage glyph = template_art::image(imageName_, QSizeF(icon, icon), dpr, color);
        QPainter p(&image);
        for (int i = 0; i < maxValue_; ++i)
            p.drawImage(QPointF(i * icon, 0), glyph);
        return image;
    });
}

void IteratorView::paintEvent(QPaintEvent *)
{
    if (maxValue_ <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), row(Qt::gray));
    const double fill = fillWidth();
    if (fill <= 0)
        return;
    painter.setClipRect(QRectF(0, 0, fill, height()));
    painter.drawImage(QPointF(0, 0), row(palette().color(QPalette::Highlight)));
}

#include "moc_IteratorView.cpp"
