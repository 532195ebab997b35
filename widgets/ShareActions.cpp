/*
 * Carries out single share actions on the clipboard, the file system and the desktop's URL
 * handlers. The functions are independent and keep no state. Both savers write through QSaveFile,
 * so a file already at the path stays as it was unless the commit succeeds.
 */
#include "widgets/ShareActions.h"

#include "platform/http/WebUrl.h"
#include "platform/image/ImageEncoder.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

namespace share {

void copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void copyImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

QString saveImage(const QImage &image, const QString &path)
{
    if (image.isNull())
        return QStringLiteral("There is no image to save.");
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // "photo.JPG" is written as jpg. A suffix Qt cannot write falls back to PNG data, while the
    // file keeps the name it was given.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString saveJpeg(const QImage &image, double quality, const QString &path)
{
    // Encoded before the file is opened, so an encoding failure does not touch the folder.
    const QByteArray data = imaging::ImageEncoder::jpeg(image, quality);
    if (data.isEmpty())
        return QStringLiteral("The image could not be encoded.");
    // Written beside the target and renamed into place.
    QSaveFile file(path);
    // The steps run left to right and stop at the first failure. A short write never reaches
    // commit, and the temporary file is dropped with the object.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return file.errorString();
    return {};
}

bool openInBrowser(const QUrl &url)
{
    if (!http::isWebURL(url))
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl emailURL(const QString &body)
{
    QUrl url(QStringLiteral("mailto:"));
    // Encoding the text first keeps its "&" and "=" from being read as further mail fields: "a&b"
    // becomes "body=a%26b".
    url.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body)), QUrl::StrictMode);
    return url;
}

} // namespace share
