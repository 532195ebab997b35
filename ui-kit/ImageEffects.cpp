#include "ui-kit/ImageEffects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace effects {

namespace {

// Box widths whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
                          (-4.0 * lower - 4);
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

double luminance(int r, int g, int b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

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
    const auto radii = boxRadii(sigma);
    // Beyond a transparent edge each pass spills outward and the next one must see that spill:
    // work on a copy with room for all passes, then cut the image back out.
    const int room = edges == Edges::transparent ? radii[0] + radii[1] + radii[2] : 0;
    QImage work(image.width() + 2 * room, image.height() + 2 * room, QImage::Format_ARGB32_Premultiplied);
    work.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const quint32 *>(image.constScanLine(y)), image.width(),
                    reinterpret_cast<quint32 *>(work.scanLine(y + room)) + room);
    const int w = work.width(), h = work.height();
    QImage scratch(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int r : radii) {
        for (int y = 0; y < h; ++y)
            boxLine(reinterpret_cast<const quint32 *>(work.constScanLine(y)),
                    reinterpret_cast<quint32 *>(scratch.scanLine(y)), w, 1, r, edges);
        std::swap(work, scratch);
    }
    for (int r : radii) {
        boxColumns(work, scratch, r, edges);
        std::swap(work, scratch);
    }
    image = room ? work.copy(room, room, image.width(), image.height()) : work;
    image.setDevicePixelRatio(dpr);
}

void saturate(QImage &image, double amount)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const double lum = luminance(qRed(p), qGreen(p), qBlue(p));
            const auto channel = [&](int c) { return std::clamp(int(std::lround(lum + amount * (c - lum))), 0, a); };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), a);
        }
    }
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

double shadowMargin(double radius) { return std::ceil(3 * std::max(0.0, radius)) + 1; }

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
