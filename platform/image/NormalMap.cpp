#include "platform/image/NormalMap.h"

#include "platform/image/ImageEncoder.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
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

// A slope in [-1, 1] as an 8-bit channel of (slope + 1) / 2.
inline uint channel(float slope) { return uint(std::lround((slope + 1.0f) * 127.5f)); }

} // namespace

QImage NormalMap::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage source = ImageEncoder::opaque(image).convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();

    std::vector<float> luma(std::size_t(width) * std::size_t(height));
    forRowBands(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            float *out = luma.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                out[x] = (0.2126f * float(qRed(in[x])) + 0.7152f * float(qGreen(in[x]))
                          + 0.0722f * float(qBlue(in[x])))
                         * (1.0f / 255.0f);
        }
    });

    QImage result(width, height, QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    forRowBands(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const float *row = luma.data() + std::size_t(y) * std::size_t(width);
            const float *above = luma.data() + std::size_t(std::max(y - 1, 0)) * std::size_t(width);
            const float *below = luma.data() + std::size_t(std::min(y + 1, height - 1)) * std::size_t(width);
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const float west = row[std::max(x - 1, 0)];
                const float east = row[std::min(x + 1, width - 1)];
                out[x] = qRgba(int(channel(west - east)), int(channel(below[x] - above[x])), 255, 255);
            }
        }
    });
    return result;
}

} // namespace imaging
