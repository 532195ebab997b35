/*
 * Builds a PDF in memory with QPdfWriter, so a test can pick the page count.
 */
#pragma once

#include <QByteArray>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

// A PDF of pages A5 pages, each naming its number.
inline QByteArray makePdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts on its first page, so 3 pages need two newPage() calls.
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 32));
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter completes the document; before that the bytes are unfinished.
    painter.end();
    return bytes;
}
