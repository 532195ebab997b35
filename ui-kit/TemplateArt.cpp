/*
 * Renders SVG resources by name into images at the device's resolution. image() answers from a
 * per-thread cache and calls renderArt() when a look is not there yet; renderArt() fits the art,
 * paints it on a transparent image and recolours it if a tint is given.
 */
#include "ui-kit/TemplateArt.h"

#include "ui-kit/EffectCache.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace template_art {

namespace {

QImage renderArt(const QString &name, QSizeF size, qreal devicePixelRatio, std::optional<QColor> tint)
{
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    if (name.isEmpty() || !QFile::exists(path) || size.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};

    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so the drawing below works in device-independent units
    // although the image holds more pixels at a higher ratio.
    image.setDevicePixelRatio(devicePixelRatio);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF fitted = renderer.defaultSize().isEmpty() ? size : QSizeF(renderer.defaultSize());
    // Art of 24 by 12 in a size of 20 by 20 becomes 20 by 10, with 5 left above and below.
    fitted.scale(size, Qt::KeepAspectRatio);
    renderer.render(
        &painter, QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted));
    if (tint) {
        // SourceIn puts the tint where art is already drawn, scaled by its alpha, so this must
        // follow the render.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(), size), *tint);
    }
    return image;
}

} // namespace

QImage image(const QString &name, QSizeF size, qreal devicePixelRatio, std::optional<QColor> tint)
{
    // Buttons draw their art on every paint: each look is rendered from its file once.
    static thread_local EffectCache rendered(64);
    const QString key = QStringLiteral("%1 %2x%3@%4 %5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio)
                            .arg(tint ? tint->rgba() : 0, 0, 16);
    return rendered.image(key, [&] { return renderArt(name, size, devicePixelRatio, tint); });
}

} // namespace template_art
