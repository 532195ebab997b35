/*
 * Turns a text into a JPEG of its QR code on disk. save joins two independent halves: fileName
 * derives the name from the text alone, and printableImage renders the code in a darkened accent
 * on white. No state is kept between calls, so the same text and folder lead to the same path,
 * whatever the accent.
 */
#include "widgets/QRCodeFile.h"

#include "widgets/ShareActions.h"

#include "foundation/PercentEncoding.h"
#include "platform/image/QrCode.h"

#include <QCryptographicHash>
#include <QDir>

#include <cmath>

namespace qrfile {

namespace {

const QString extension = QStringLiteral(".jpeg");
constexpr int hashDigits = 16;

double relativeLuminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

QString fileName(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("QRCode") + extension;
    // The encoding is ASCII only, so characters and bytes agree.
    const QString encoded = percentEncodedSegment(text, KeptCharacters::alphanumerics());
    if (encoded.size() + extension.size() <= maximumNameBytes)
        return encoded + extension;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(hashDigits));
    // 255 bytes less 5 for the extension, 16 for the digits and 1 for the dash leave 233. A "%" at
    // index 231 or 232 moves the cut back to it; an escape starting at 230 ends at 232 and stays
    // whole.
    qsizetype cut = maximumNameBytes - extension.size() - hashDigits - 1;
    // Never split an escape: step back to its "%" when the cut falls inside one.
    for (qsizetype i = cut - 1; i >= 0 && i >= cut - 2; --i) {
        if (encoded.at(i) == u'%') {
            cut = i;
            break;
        }
    }
    return encoded.left(cut) + u'-' + hash + extension;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Works on an opaque RGB copy, since the luminance ignores alpha. A pure white accent takes six
// steps, to about 0.53 per channel and a contrast of about 3.6:1.
QColor printableAccent(const QColor &accent)
{
    QColor color = accent.toRgb();
    color.setAlpha(255);
    // Black has 21:1, so this ends.
    while (contrastRatio(color, Qt::white) < 3.0)
        color = QColor::fromRgbF(color.redF() * 0.9f, color.greenF() * 0.9f, color.blueF() * 0.9f);
    return color;
}

QImage printableImage(const QString &text, const QColor &accent)
{
    return imaging::QrCode::image(text, printableAccent(accent), Qt::white, moduleSize);
}

SaveResult save(const QString &text, const QColor &accent, const QString &folder)
{
    SaveResult result;
    // Set before rendering, so a failed save carries a path too: test problem, not path.
    result.path = QDir(folder).filePath(fileName(text));
    const QImage image = printableImage(text, accent);
    result.problem = image.isNull() ? QStringLiteral("The text is too long for a QR code.")
                                    : share::saveJpeg(image, jpegQuality, result.path);
    return result;
}

} // namespace qrfile
