#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// What the share menu does with an item.
namespace share {

void copyText(const QString &text);
void copyImage(const QImage &image);
// Writes the image atomically; the format follows the file's extension (PNG when it has none).
// Returns an error text, empty on success.
QString saveImage(const QImage &image, const QString &path);
// Writes the image as JPEG at quality 0...1, atomically, replacing an older file: an encoding or write
// failure leaves nothing behind. Returns an error text, empty on success.
QString saveJpeg(const QImage &image, double quality, const QString &path);
// Opens an http(s) address in the user's browser; other schemes are refused (returns false).
bool openInBrowser(const QUrl &url);
// A mailto: address whose body carries the text.
QUrl emailURL(const QString &body);

} // namespace share
