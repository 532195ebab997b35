/*
 * Lets libqrencode lay out the modules, then paints the dark ones as squares over an image already
 * filled with the background.
 */
#include "platform/image/QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace imaging {

QImage QrCode::image(const QString &text, const QColor &foreground, const QColor &background, int moduleSize)
{
    if (moduleSize < 1)
        return {};
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits; the deleter frees it on every
    // return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};

    // The smallest symbol is 21 modules wide: 21 + 2 * 4 = 29, so 290 pixels at the default module
    // size.
    const int modules = code->width + 2 * quietZoneModules;
    QImage result(modules * moduleSize, modules * moduleSize,
                  background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    result.fill(background);
    QPainter painter(&result);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit tells dark from light; the others describe the module's role.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quietZoneModules) * moduleSize, (y + quietZoneModules) * moduleSize, moduleSize,
                                 moduleSize, foreground);
        }
    }
    painter.end();
    return result;
}

} // namespace imaging
