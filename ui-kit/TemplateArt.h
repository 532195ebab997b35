#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

// The application's vector art by name, drawn at the device pixel ratio.
namespace template_art {

// The art name (":/images/<name>.svg") fitted into size (device-independent pixels, aspect kept,
// centred) at devicePixelRatio. With a tint it is drawn as a template: every pixel takes the
// tint, keeping the art's coverage; without one it keeps its own colours. A null image for a
// name without art.
QImage image(const QString &name, QSizeF size, qreal devicePixelRatio, std::optional<QColor> tint = std::nullopt);

} // namespace template_art
