#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace imaging {

// QR code images (error correction level M, byte mode, the UTF-8 bytes of the text).
class QrCode {
public:
    static constexpr int quietZoneModules = 4;

    // Modules in foreground on background, each module moduleSize pixels square, with the quiet zone
    // around them. A transparent background gives an image with alpha; an opaque one an opaque image.
    // Null when the text cannot be encoded (too long) or moduleSize is not positive.
    static QImage image(const QString &text, const QColor &foreground, const QColor &background, int moduleSize = 10);
};

} // namespace imaging
