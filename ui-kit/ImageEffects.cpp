#include "ui-kit/ImageEffects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace effects {

namespace {

// A blur of a larger deviation (in pixels) runs on a reduced copy, where the deviation is about this much;
// never reduced more than maxReduction times.
constexpr double reducedDeviation = 2;
constexpr int maxReduction = 8;

// Box widths whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
                          / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[std::size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

inline void addPixel(std::array<quint32, 4> &sum, quint32 p)
{
    sum[0] += p & 0xff;
    sum[1] += (p >> 8) & 0xff;
    sum[2] += (p >> 16) & 0xff;
    sum[3] += p >> 24;
}

inline void subtractPixel(std::array<quint32, 4> &sum, quint32 p)
{
    sum[0] -= p & 0xff;
    sum[1] -= (p >> 8) & 0xff;
    sum[2] -= (p >> 16) & 0xff;
    sum[3] -= p >> 24;
}

inline quint32 average(const std::array<quint32, 4> &sum, quint32 scale)
{
    const auto channel = [&](quint32 s) { return (s * scale + 0x8000u) >> 16; };
    return channel(sum[0]) | channel(sum[1]) << 8 | channel(sum[2]) << 16 | channel(sum[3]) << 24;
}

// One box pass over n samples spaced step apart, from src to dst.
void boxLine(const quint32 *src, quint32 *dst, int n, std::ptrdiff_t step, int r, Edges edges)
{
    const quint32 scale = quint32((65536.0 / (2 * r + 1)) + 0.5);
    const auto at = [&](int i) -> quint32 {
        if (i < 0 || i >= n) {
            if (edges == Edges::transparent)
                return 0;
            i = std::clamp(i, 0, n - 1);
        }
        return src[i * step];
    };
    std::array<quint32, 4> sum{};
    for (int i = -r; i <= r; ++i)
        addPixel(sum, at(i));
    for (int i = 0; i < n; ++i) {
        dst[i * step] = average(sum, scale);
        subtractPixel(sum, at(i - r));
        addPixel(sum, at(i + r + 1));
    }
}

// Vertical passes walk rows with one running sum per column, which keeps memory access sequential.
void boxColumns(const QImage &src, QImage &dst, int r, Edges edges)
{
    const int w = src.width(), h = src.height();
    const quint32 scale = quint32((65536.0 / (2 * r + 1)) + 0.5);
    std::vector<std::array<quint32, 4>> sums(std::size_t(w), std::array<quint32, 4>{});
    const auto row = [&](int y) -> const quint32 * {
        if (y < 0 || y >= h) {
            if (edges == Edges::transparent)
                return nullptr;
            y = std::clamp(y, 0, h - 1);
        }
        return reinterpret_cast<const quint32 *>(src.constScanLine(y));
    };
    for (int y = -r; y <= r; ++y)
        if (const quint32 *line = row(y))
            for (int x = 0; x < w; ++x)
                addPixel(sums[std::size_t(x)], line[x]);
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<quint32 *>(dst.scanLine(y));
        const quint32 *leaving = row(y - r);
        const quint32 *entering = row(y + r + 1);
        for (int x = 0; x < w; ++x) {
            auto &sum = sums[std::size_t(x)];
            out[x] = average(sum, scale);
            if (leaving)
                subtractPixel(sum, leaving[x]);
            if (entering)
                addPixel(sum, entering[x]);
        }
    }
}

// image inside a clear border of bx pixels left and right, by pixels above and below.
QImage bordered(const QImage &image, int bx, int by)
{
    QImage out(image.width() + 2 * bx, image.height() + 2 * by, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const quint32 *>(image.constScanLine(y)), image.width(),
                    reinterpret_cast<quint32 *>(out.scanLine(y + by)) + bx);
    return out;
}

// The part of image inside rect, sharing image's pixels instead of copying them (into memory the system would
// have to map afresh).
QImage sharedPart(QImage image, const QRect &rect)
{
    auto *owner = new QImage(std::move(image));
    uchar *bits = owner->bits() + qsizetype(rect.y()) * owner->bytesPerLine() + qsizetype(rect.x()) * 4;
    return QImage(
        bits, rect.width(), rect.height(), owner->bytesPerLine(), owner->format(),
        [](void *held) { delete static_cast<QImage *>(held); }, owner);
}

// The three box passes along each axis, in place.
void boxPasses(QImage &image, const std::array<int, 3> &radiiX, const std::array<int, 3> &radiiY, Edges edges)
{
    // Beyond a transparent edge each pass spills outward and the next one must see that spill:
    // work on a copy with room for all passes, then cut the image back out.
    const bool spills = edges == Edges::transparent;
    const int roomX = spills ? radiiX[0] + radiiX[1] + radiiX[2] : 0;
    const int roomY = spills ? radiiY[0] + radiiY[1] + radiiY[2] : 0;
    QImage work = bordered(image, roomX, roomY);
    const int w = work.width(), h = work.height();
    QImage scratch(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int r : radiiX) {
        for (int y = 0; y < h; ++y)
            boxLine(reinterpret_cast<const quint32 *>(work.constScanLine(y)),
                    reinterpret_cast<quint32 *>(scratch.scanLine(y)), w, 1, r, edges);
        std::swap(work, scratch);
    }
    for (int r : radiiY) {
        boxColumns(work, scratch, r, edges);
        std::swap(work, scratch);
    }
    image = spills ? work.copy(roomX, roomY, image.width(), image.height()) : work;
}

double luminance(int r, int g, int b)
{
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

} // namespace

QImage layer(const QSizeF &size, qreal devicePixelRatio)
{
    QImage image(std::max(1, qCeil(size.width() * devicePixelRatio)),
                 std::max(1, qCeil(size.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QImage padded(const QImage &image, double margin)
{
    QImage out = layer(image.deviceIndependentSize() + QSizeF(2 * margin, 2 * margin), image.devicePixelRatio());
    QPainter p(&out);
    p.drawImage(QPointF(margin, margin), image);
    return out;
}

void gaussianBlur(QImage &image, double radius, Edges edges)
{
    const qreal dpr = image.devicePixelRatio();
    const double sigma = radius * dpr;
    if (sigma < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A wide blur keeps no detail finer than its deviation: the passes run on a copy reduced to about
    // reducedDeviation pixels per deviation, scaled back up at the end. Averaging down and interpolating
    // up each widen the blur a little; the passes leave room for that.
    const int reduction = std::clamp(int(sigma / reducedDeviation), 1, maxReduction);
    const bool spills = edges == Edges::transparent;
    // Reduced, a transparent edge gets a clear border first, so that it falls between reduced pixels.
    const int border = spills && reduction > 1 ? 2 * reduction : 0;
    QImage work = border ? bordered(image, border, border) : image;
    const QSize full = work.size();
    const QSize reduced(std::max(1, full.width() / reduction), std::max(1, full.height() / reduction));
    if (reduced != full)
        work = work.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto passDeviation = [&](int fullLength, int reducedLength) {
        const double scale = double(fullLength) / reducedLength;
        return std::sqrt(std::max(0.0, sigma * sigma / (scale * scale) - (scale > 1 ? 0.25 : 0.0)));
    };
    boxPasses(work, boxRadii(passDeviation(full.width(), reduced.width())),
              boxRadii(passDeviation(full.height(), reduced.height())), edges);
    if (reduced != full)
        work = work.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = border ? sharedPart(std::move(work), QRect(border, border, image.width(), image.height())) : work;
    image.setDevicePixelRatio(dpr);
}

void saturate(QImage &image, double amount)
{
    // Fixed point with 8 fractional bits: the luminance weights sum to 256.
    constexpr int red = 54, green = 183, blue = 19;
    const int scaled = int(std::lround(amount * 256));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const int lum = red * qRed(p) + green * qGreen(p) + blue * qBlue(p);
            const auto channel = [&](int c) {
                return std::clamp((lum * 256 + scaled * (c * 256 - lum) + (1 << 15)) >> 16, 0, a);
            };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), a);
        }
    }
}

QRect largestOpaqueRect(const QImage &image)
{
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = pixels.width();
    // Per column, how many opaque pixels end at the current row; each row is then a histogram whose
    // largest rectangle a stack of rising bars finds.
    std::vector<int> heights(std::size_t(w) + 1, 0);
    std::vector<int> rising;
    QRect best;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < w; ++x)
            heights[std::size_t(x)] = qAlpha(line[x]) == 255 ? heights[std::size_t(x)] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= w; ++x) {
            while (!rising.empty() && heights[std::size_t(rising.back())] >= heights[std::size_t(x)]) {
                const int height = heights[std::size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (qint64(height) * (x - left) > qint64(best.width()) * best.height())
                    best = QRect(left, y - height + 1, x - left, height);
            }
            rising.push_back(x);
        }
    }
    // In device-independent pixels, rounded inward.
    const qreal dpr = pixels.devicePixelRatio();
    const int left = int(std::ceil(best.left() / dpr)), top = int(std::ceil(best.top() / dpr));
    const int right = int(std::floor((best.left() + best.width()) / dpr));
    const int bottom = int(std::floor((best.top() + best.height()) / dpr));
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

void luminanceToAlpha(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(luminance(qRed(p), qGreen(p), qBlue(p)))), 0, 255));
        }
    }
}

void mask(QImage &image, const QImage &maskImage)
{
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPointF(0, 0), maskImage);
}

void clip(QImage &image, const QPainterPath &path)
{
    QImage shape = layer(image.deviceIndependentSize(), image.devicePixelRatio());
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::black);
    }
    mask(image, shape);
}

QImage silhouette(const QImage &image, const QColor &color)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), color);
    return out;
}

double shadowMargin(double radius)
{
    return std::ceil(3 * std::max(0.0, radius)) + 1;
}

QImage shadow(const QImage &image, const QColor &color, double radius)
{
    QImage out = padded(silhouette(image, color), shadowMargin(radius));
    gaussianBlur(out, radius);
    return out;
}

QImage withShadow(const QImage &content, const QColor &color, QPointF offset, double radius, double margin)
{
    QImage out = layer(content.deviceIndependentSize() + QSizeF(2 * margin, 2 * margin), content.devicePixelRatio());
    QPainter p(&out);
    const double reach = shadowMargin(radius);
    p.drawImage(QPointF(margin, margin) + offset - QPointF(reach, reach), shadow(content, color, radius));
    p.drawImage(QPointF(margin, margin), content);
    return out;
}

} // namespace effects
