#pragma once

#include "tests/support/TestService.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// An image as the bytes of a file in one of the formats Qt writes ("PNG", "JPEG").
inline QByteArray encodedImage(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An image served as a PNG body.
inline TestService::Reply pngReply(const QImage &image, int status = 200)
{
    TestService::Reply reply;
    reply.status = status;
    reply.body = encodedImage(image).toStdString();
    reply.headers.emplace("Content-Type", "image/png");
    return reply;
}

// A PNG picture of one colour as the service sends it.
inline TestService::Reply pictureReply(QColor colour, QSize size = {16, 16})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pngReply(image);
}
