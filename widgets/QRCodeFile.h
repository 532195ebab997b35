#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The QR code of a text as a file: a JPEG that scans, named after the text.
namespace qrfile {

inline constexpr double jpegQuality = 0.8;
inline constexpr int moduleSize = 10;
// Longest file name a folder takes, in bytes.
inline constexpr int maximumNameBytes = 255;

// The text percent-encoded (ASCII letters and digits kept) plus ".jpeg"; "QRCode.jpeg" for an empty
// text. A name too long for a folder is cut before an escape and ends in "-" and 16 hexadecimal
// digits of the text's SHA-256, so different long texts keep different names.
QString fileName(const QString &text);

// WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// The accent, darkened until its contrast with white is at least 3:1.
QColor printableAccent(const QColor &accent);

// The code in the printable accent on white (JPEG has no transparency, and a code on black does not
// scan); null when the text cannot be encoded.
QImage printableImage(const QString &text, const QColor &accent);

// Writes the code into folder atomically, replacing an older file of the same name. Returns the path
// written, or the reason nothing was written.
struct SaveResult {
    QString path;
    QString problem; // empty on success
};
SaveResult save(const QString &text, const QColor &accent, const QString &folder);

} // namespace qrfile
