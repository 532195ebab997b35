#include "platform/image/NormalMap.h"

#include "platform/image/ImageEncoder.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace imaging {

namespace {

constexpr int rowsPerTask = 32;

// The kernel's own workers: callers often run on the global pool themselves, and a worker that blocks
// on work queued behind it in its own pool can wait for ever.
QThreadPool &rowPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(QThread::idealThreadCount());
        return made;
    }();
    return *pool;
}

// Runs work(firstRow, endRow) over the rows in bands on the kernel's workers.
template <class Work>
void forRowBands(int height, const Work &work)
{
    std::vector<int> bands((height + rowsPerTask - 1) / rowsPerTask);
    std::iota(bands.begin(), bands.end(), 0);
    QtConcurrent::blockingMap(&rowPool(), bands, [&](int band) {
        const int first = band * rowsPerTask;
        work(first, std::min(height, first + rowsPerTask));
    });
}

// Luma in 16-bit fixed point, 0 ... 255 * 256: Rec. 709 weights scaled to sum to 65536.
constexpr int lumaMax = 255 * 256;
inline quint16 luma(QRgb pixel)
{
    return quint16((13933u * uint(qRed(pixel)) + 46871u * uint(qGreen(pixel)) + 4732u * uint(qBlue(pixel)) + 128u)
                   >> 8);
}

// A luma difference in [-lumaMax, lumaMax] as the 8-bit channel of (slope + 1) / 2.
inline int channel(int difference)
{
    constexpr float scale = 255.0f / float(2 * lumaMax);
    return int(float(difference + lumaMax) * scale + 0.5f);
}

} // namespace

QImage NormalMap::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage source = ImageEncoder::opaque(image).convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();

    // Each pixel's luma once; the buffer is written before it is read, so it is left uninitialised.
    const std::unique_ptr<quint16[]> lumas(new quint16[std::size_t(width) * std::size_t(height)]);
    forRowBands(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            quint16 *out = lumas.get() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                out[x] = luma(in[x]);
        }
    });

    QImage result(width, height, QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    forRowBands(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const quint16 *row = lumas.get() + std::size_t(y) * std::size_t(width);
            const quint16 *above = lumas.get() + std::size_t(std::max(y - 1, 0)) * std::size_t(width);
            const quint16 *below = lumas.get() + std::size_t(std::min(y + 1, height - 1)) * std::size_t(width);
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int west = row[std::max(x - 1, 0)];
                const int east = row[std::min(x + 1, width - 1)];
                out[x] = qRgba(channel(west - east), channel(int(below[x]) - int(above[x])), 255, 255);
            }
        }
    });
    return result;
}

} // namespace imaging
