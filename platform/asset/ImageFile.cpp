/*
 * Loads an image file into memory, picks a decoder and returns 8-bit or linear floating-point
 * pixels. The content is tested for a Radiance signature first, then the name for ".tga", and Qt
 * takes the rest. Both readers share these decoders and differ in the last step: read clips
 * Radiance data to 8 bits, while readHdr expands 8-bit data to linear light. The async variants
 * run the same readers on a thread pool.
 */
#include "platform/asset/ImageFile.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/FileAccess.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace asset {

namespace {

bool isRadiance(const QByteArray &bytes)
{
    return bytes.startsWith("#?RADIANCE") || bytes.startsWith("#?RGBE");
}

// Goes by the extension because TGA files have no signature at their start.
bool isTga(const std::filesystem::path &file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".tga";
}

// 16384x8192 is exactly the pixel limit and passes, while 16384x16384 fits each side but is
// refused. The sides are tested first, so the product cannot overflow.
void checkSize(const std::filesystem::path &file, qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width > ImageFile::maxDimension || height > ImageFile::maxDimension
        || width * height > ImageFile::maxPixels)
        throw AssetError(file, "image size " + std::to_string(width) + "x" + std::to_string(height) + " not supported");
}

struct StbFree {
    void operator()(void *p) const { stbi_image_free(p); }
};

// Decodes with stb_image after checking the size the header claims.
template <typename T, typename Load>
std::unique_ptr<T, StbFree> decodeStb(const std::filesystem::path &file, const QByteArray &bytes, int channels,
                                      int &width, int &height, Load load)
{
    const auto *data = reinterpret_cast<const stbi_uc *>(bytes.constData());
    int components = 0;
    if (!stbi_info_from_memory(data, bytes.size(), &width, &height, &components))
        throw AssetError(file, std::string("cannot decode image: ") + stbi_failure_reason());
    checkSize(file, width, height);
    // `channels` sets the values per pixel of the result whatever the file holds, so callers can
    // count on 3 or 4.
    std::unique_ptr<T, StbFree> pixels(load(data, int(bytes.size()), &width, &height, &components, channels));
    if (!pixels)
        throw AssetError(file, std::string("cannot decode image: ") + stbi_failure_reason());
    return pixels;
}

HdrImage decodeRadiance(const std::filesystem::path &file, const QByteArray &bytes)
{
    HdrImage image;
    auto pixels = decodeStb<float>(file, bytes, 3, image.width, image.height, stbi_loadf_from_memory);
    image.pixels.assign(pixels.get(), pixels.get() + std::size_t(image.width) * std::size_t(image.height) * 3);
    return image;
}

QImage decodeTga(const std::filesystem::path &file, const QByteArray &bytes)
{
    int width = 0, height = 0;
    auto pixels = decodeStb<stbi_uc>(file, bytes, 4, width, height, stbi_load_from_memory);
    // This QImage only borrows the stb_image buffer, which is freed on return; copy() gives the
    // result pixels of its own.
    return QImage(pixels.get(), width, height, width * 4, QImage::Format_RGBA8888).copy();
}

// `bytes` is taken by value because QBuffer needs a modifiable array that lives as long as the
// reader.
QImage decodeWithQt(const std::filesystem::path &file, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid())
        checkSize(file, size.width(), size.height());
    QImage image = reader.read();
    if (image.isNull())
        throw AssetError(file, "cannot decode image: " + reader.errorString().toStdString());
    return image;
}

// The inverse of encodeSrgb in HdrImage.cpp: 0 gives 0, 255 gives 1 and 188 gives about 0.503.
float decodeSrgb(int value)
{
    const float v = float(value) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

} // namespace

QImage ImageFile::read(const std::filesystem::path &file)
{
    const QByteArray bytes = readFileBytes(file);
    if (isRadiance(bytes))
        return decodeRadiance(file, bytes).toImage();
    if (isTga(file))
        return decodeTga(file, bytes);
    return decodeWithQt(file, bytes);
}

HdrImage ImageFile::readHdr(const std::filesystem::path &file)
{
    const QByteArray bytes = readFileBytes(file);
    if (isRadiance(bytes))
        return decodeRadiance(file, bytes);
    // RGB32 guarantees one QRgb per pixel for the loop below, whatever format the decoder chose;
    // alpha is dropped.
    const QImage image =
        (isTga(file) ? decodeTga(file, bytes) : decodeWithQt(file, bytes)).convertToFormat(QImage::Format_RGB32);
    // An 8-bit channel has just 256 values, so the costly pow runs once per value instead of three
    // times per pixel.
    float table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = decodeSrgb(i);
    HdrImage hdr{image.width(), image.height(), std::vector<float>(std::size_t(image.width()) * image.height() * 3)};
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            float *p = hdr.pixel(x, y);
            p[0] = table[qRed(line[x])];
            p[1] = table[qGreen(line[x])];
            p[2] = table[qBlue(line[x])];
        }
    }
    return hdr;
}

QFuture<QImage> ImageFile::readAsync(const std::filesystem::path &file)
{
    // The path is captured by value because the caller's reference may be gone when the task runs.
    return QtConcurrent::run([file] { return read(file); });
}

QFuture<HdrImage> ImageFile::readHdrAsync(const std::filesystem::path &file)
{
    return QtConcurrent::run([file] { return readHdr(file); });
}

} // namespace asset
