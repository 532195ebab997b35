#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QMimeData;

// What the catalogue pages drag onto the scene view: a furniture package travels as its local file
// (text/uri-list), a material swatch as its picture (image/png and Qt's image type).
namespace drag_payload {

std::unique_ptr<QMimeData> furniture(const QString &packageFile);
// Empty data for a null image: the drag carries nothing.
std::unique_ptr<QMimeData> swatch(const QImage &image);

} // namespace drag_payload
