#include "platform/scene/render/TextureCache.h"

#include "platform/asset/ImageFile.h"
#include "platform/scene/render/FloatImage.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace scene::render {

namespace {

// Textures not drawn for this many frames are freed.
constexpr quint64 unusedFrameLimit = 600;
// Uploads bind here, away from the units the renderer draws with.
constexpr GLenum uploadUnit = 15;
// Largest value a half-float texel holds.
constexpr float halfFloatMax = 65000.0f;
// Staged uploads: images whose first level has at least this many bytes, sent this many bytes a
// slice (about a millisecond's copying on a software driver).
constexpr qsizetype stagedUploadMinimum = 4 << 20;
constexpr qsizetype stagedSliceBytes = 2 << 20;

enum Kind { imageKind, fileKind, widgetKind };

bool isFloatFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

PreparedTexture readFile(const QString &path, int maxSize)
{
    const std::filesystem::path file = path.toStdString();
    try {
        const bool isHdr = QFileInfo(path).suffix().compare(QLatin1String("hdr"), Qt::CaseInsensitive) == 0;
        return PreparedTexture::prepare(
            isHdr ? floatImage(asset::ImageFile::readHdr(file)) : asset::ImageFile::read(file), maxSize, true);
    } catch (const std::exception &error) {
        PreparedTexture failed;
        failed.error = QString::fromUtf8(error.what());
        return failed;
    }
}

QByteArray digestOf(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const int shape[] = {image.width(), image.height(), int(image.format())};
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(shape), sizeof(shape)));
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)),
                                    qsizetype(image.width()) * image.depth() / 8));
    return hash.result();
}

} // namespace

PreparedTexture PreparedTexture::prepare(QImage image, int maxSize, bool digests)
{
    PreparedTexture result;
    if (image.width() > maxSize || image.height() > maxSize)
        image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Texture coordinates have v = 0 at the bottom of the image; GL's first row is at v = 0.
    image.mirror(false, true);
    result.isFloat = isFloatFormat(image.format());
    if (result.isFloat) {
        image.convertTo(QImage::Format_RGBA32FPx4);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<float *>(image.scanLine(y));
            std::transform(row, row + 4 * image.width(), row,
                           [](float v) { return std::clamp(v, 0.0f, halfFloatMax); });
            for (int x = 0; x < image.width(); ++x)
                result.hasTranslucentTexels = result.hasTranslucentTexels || row[4 * x + 3] < 1.0f;
        }
        if (digests)
            result.contentDigest = digestOf(image);
        result.levels.push_back(std::move(image));
        return result;
    }
    image.convertTo(QImage::Format_RGBA8888);
    for (int y = 0; y < image.height() && !result.hasTranslucentTexels; ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[4 * x + 3] != 255) {
                result.hasTranslucentTexels = true;
                break;
            }
    }
    if (digests)
        result.contentDigest = digestOf(image);
    result.levels.push_back(image);
    while (image.width() > 1 || image.height() > 1) {
        image = image.scaled(std::max(1, image.width() / 2), std::max(1, image.height() / 2), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        result.levels.push_back(image);
    }
    return result;
}

TextureCache::TextureCache(Gl &gl, GpuStorageAllocator *allocator, QObject *parent)
    : QObject(parent), gl_(gl), allocator_(allocator)
{
    GLint size = 0;
    gl_.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    maxSize_ = std::clamp(int(size), 1, largestSide);
}

TextureCache::~TextureCache()
{
    for (auto &[key, entry] : entries_)
        release(entry);
    for (auto &[source, ahead] : readingAhead_)
        if (ahead.staging)
            release(*ahead.staging);
}

std::optional<TextureCache::Key> TextureCache::keyOf(const Contents &contents, ColorSpace space)
{
    if (const auto *image = std::get_if<QImage>(&contents)) {
        if (image->isNull())
            return std::nullopt;
        return Key{imageKind, image->cacheKey(), {}, space};
    }
    if (const auto *file = std::get_if<ImageFile>(&contents))
        return Key{fileKind, 0, file->path, space};
    if (const auto *widget = std::get_if<WidgetImage>(&contents)) {
        if (!widget->widget)
            return std::nullopt;
        return Key{widgetKind, qint64(quintptr(widget->widget.data())), {}, space};
    }
    return std::nullopt;
}

bool TextureCache::hasTranslucentTexels(const Contents &contents, ColorSpace space) const
{
    const auto key = keyOf(contents, space);
    if (!key)
        return false;
    const auto it = entries_.find(*key);
    return it != entries_.end() && it->second.texture != 0 && it->second.translucent;
}

QByteArray TextureCache::contentDigest(const Contents &contents, ColorSpace space) const
{
    const auto key = keyOf(contents, space);
    const auto it = key ? entries_.find(*key) : entries_.end();
    return it != entries_.end() && it->second.texture != 0 ? it->second.contentDigest : QByteArray();
}

GLuint TextureCache::texture(const Contents &contents, ColorSpace space)
{
    const auto found = keyOf(contents, space);
    if (!found)
        return 0;
    const Key &key = *found;

    auto [it, inserted] = entries_.try_emplace(key);
    Entry &entry = it->second;
    const bool grabAgain = std::get<0>(key) == widgetKind && entry.lastUsed != frame_;
    entry.lastUsed = frame_;
    if (const auto *widget = std::get_if<WidgetImage>(&contents)) {
        if (inserted || grabAgain) {
            // A widget is grabbed on the main thread, every frame that shows it.
            release(entry);
            const PreparedTexture prepared = PreparedTexture::prepare(widget->widget->grab().toImage(), maxSize_);
            entry.texture = upload(prepared, space);
            entry.translucent = prepared.hasTranslucentTexels;
        }
    } else if (inserted) {
        if (auto ahead = readingAhead_.extract(sourceOf(key))) {
            ReadAhead &read = ahead.mapped();
            if (read.staging && read.staging->space == space) {
                // Read, with its storage allocated: filled now.
                entry.contentDigest = read.staging->prepared.contentDigest;
                entry.staging = std::move(read.staging);
                sendWhole(entry);
                return entry.texture;
            }
            if (read.staging)
                release(*read.staging);
            // Read by now, it is drawn from this ask on; otherwise from the frame after it arrives.
            entry.pending = std::move(read.image);
            if (entry.pending.isFinished())
                arrive(key, entry);
            else
                watch(entry.pending);
        } else {
            entry.pending = startPreparing(contents);
            watch(entry.pending);
        }
    }
    return entry.texture;
}

TextureCache::Source TextureCache::sourceOf(const Key &key)
{
    return {std::get<0>(key), std::get<1>(key), std::get<2>(key)};
}

bool TextureCache::knows(const Source &source) const
{
    const auto &[kind, number, path] = source;
    return readingAhead_.contains(source) || entries_.contains(Key{kind, number, path, ColorSpace::srgb})
           || entries_.contains(Key{kind, number, path, ColorSpace::linear});
}

QFuture<PreparedTexture> TextureCache::startPreparing(const Contents &contents) const
{
    if (const auto *image = std::get_if<QImage>(&contents))
        return QtConcurrent::run(
            [image = *image, maxSize = maxSize_] { return PreparedTexture::prepare(image, maxSize, true); });
    const auto &file = std::get<ImageFile>(contents);
    return QtConcurrent::run([path = file.path, maxSize = maxSize_] { return readFile(path, maxSize); });
}

void TextureCache::readAhead(const Contents &contents)
{
    const std::optional<Key> key = keyOf(contents, ColorSpace::srgb);
    if (!key || std::get<0>(*key) == widgetKind)
        return;
    const Source source = sourceOf(*key);
    if (const auto ahead = readingAhead_.find(source); ahead != readingAhead_.end()) {
        ahead->second.lastAsked = frame_;
        return;
    }
    if (!knows(source))
        readingAhead_.emplace(source, ReadAhead{.image = startPreparing(contents), .lastAsked = frame_});
}

ImageRead TextureCache::startReading(const QString &path, ColorSpace space)
{
    return {path, space, QtConcurrent::run([path] { return readFile(path, largestSide); })};
}

void TextureCache::readAhead(ImageRead read)
{
    if (maxSize_ < largestSide)
        return readAhead(ImageFile{read.path});
    const Source source{fileKind, 0, read.path};
    if (knows(source))
        return;
    const QFuture<PreparedTexture> &image =
        readingAhead_
            .emplace(source, ReadAhead{.image = std::move(read.image), .lastAsked = frame_, .space = read.space})
            .first->second.image;
    if (!allocator_)
        return;
    if (image.isFinished())
        return allocateAhead(source);
    auto *watcher = new QFutureWatcher<PreparedTexture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, source] {
        watcher->deleteLater();
        allocateAhead(source);
    });
    watcher->setFuture(image);
}

void TextureCache::allocateAhead(const Source &source)
{
    const auto it = readingAhead_.find(source);
    if (it == readingAhead_.end() || !it->second.space || it->second.staging)
        return;
    PreparedTexture prepared = it->second.image.result();
    if (prepared.error.isEmpty() && !prepared.isFloat)
        it->second.staging = staging(std::move(prepared), *it->second.space);
}

void TextureCache::watch(const QFuture<PreparedTexture> &pending)
{
    auto *watcher = new QFutureWatcher<PreparedTexture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        Q_EMIT textureReady();
    });
    watcher->setFuture(pending);
}

bool TextureCache::hasPending() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const auto &item) { return item.second.pending.isValid() || item.second.staging; });
}

bool TextureCache::hasStagedUploads() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const auto &item) { return item.second.staging; });
}

void TextureCache::finishPending()
{
    for (auto &[source, reading] : readingAhead_)
        reading.image.waitForFinished();
    for (auto &[key, entry] : entries_)
        if (entry.pending.isValid())
            entry.pending.waitForFinished();
    uploadArrived();
    for (auto &[key, entry] : entries_) {
        if (entry.staging)
            sendWhole(entry);
    }
}

bool TextureCache::advanceUploads()
{
    std::optional<qsizetype> budget = stagedSliceBytes;
    for (auto &[key, entry] : entries_) {
        if (*budget <= 0)
            break;
        if (entry.staging && entry.staging->storage.isFinished() && sendBands(entry, budget))
            Q_EMIT textureReady();
    }
    return hasStagedUploads();
}

void TextureCache::beginFrame()
{
    ++frame_;
    uploadArrived();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.pending.isValid() && !it->second.staging && frame_ - it->second.lastUsed > unusedFrameLimit) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = readingAhead_.begin(); it != readingAhead_.end();) {
        ReadAhead &ahead = it->second;
        if (ahead.image.isFinished() && frame_ - ahead.lastAsked > unusedFrameLimit) {
            if (ahead.staging)
                release(*ahead.staging);
            it = readingAhead_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::uploadArrived()
{
    for (auto &[key, entry] : entries_)
        if (entry.pending.isValid() && entry.pending.isFinished())
            arrive(key, entry);
}

void TextureCache::arrive(const Key &key, Entry &entry)
{
    QFuture<PreparedTexture> done = std::move(entry.pending);
    entry.pending = {};
    PreparedTexture prepared = done.result();
    const QString &path = std::get<2>(key);
    if (prepared.error.isEmpty()) {
        entry.contentDigest = prepared.contentDigest;
        if (!stage(entry, prepared, std::get<3>(key))) {
            entry.texture = upload(prepared, std::get<3>(key));
            entry.translucent = prepared.hasTranslucentTexels;
        }
    } else if (failures_.insert(path).second) {
        qWarning("Texture %s cannot be loaded: %s", qPrintable(path), qPrintable(prepared.error));
        Q_EMIT textureFailed(path, prepared.error);
    }
}

GLint TextureCache::internalFormat(const PreparedTexture &prepared, ColorSpace space)
{
    return prepared.isFloat ? GL_RGBA16F : space == ColorSpace::srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

GLuint TextureCache::upload(const PreparedTexture &prepared, ColorSpace space)
{
    ++uploadCount_;
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glActiveTexture(GL_TEXTURE0 + uploadUnit);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint format = internalFormat(prepared, space);
    for (std::size_t level = 0; level < prepared.levels.size(); ++level) {
        const QImage &image = prepared.levels[level];
        gl_.glTexImage2D(GL_TEXTURE_2D, GLint(level), format, image.width(), image.height(), 0, GL_RGBA,
                         prepared.isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, image.constBits());
    }
    if (prepared.isFloat)
        gl_.glGenerateMipmap(GL_TEXTURE_2D);
    setSampling(prepared);
    return texture;
}

void TextureCache::setSampling(const PreparedTexture &prepared)
{
    if (!prepared.isFloat)
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(prepared.levels.size()) - 1);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void TextureCache::setStagesUploads(bool stages)
{
    stagesUploads_ = stages;
}

bool TextureCache::stage(Entry &entry, PreparedTexture &prepared, ColorSpace space)
{
    if (!stagesUploads_ || !allocator_ || prepared.isFloat
        || prepared.levels.front().sizeInBytes() < stagedUploadMinimum)
        return false;
    entry.staging = staging(std::move(prepared), space);
    return true;
}

TextureCache::Staging TextureCache::staging(PreparedTexture prepared, ColorSpace space)
{
    const TextureStorage storage{GLenum(internalFormat(prepared, space)), prepared.levels.front().size(),
                                 int(prepared.levels.size())};
    QFuture<GLuint> allocated = allocator_->allocate(storage);
    return Staging{std::move(prepared), space, std::move(allocated)};
}

bool TextureCache::sendBands(Entry &entry, std::optional<qsizetype> &budget)
{
    Staging &staging = *entry.staging;
    const GLuint texture = staging.storage.resultCount() > 0 ? staging.storage.result() : 0;
    if (texture == 0) {
        // No storage came: the whole image at once, as unstaged.
        entry.texture = upload(staging.prepared, staging.space);
        entry.translucent = staging.prepared.hasTranslucentTexels;
        entry.staging.reset();
        return true;
    }
    gl_.glActiveTexture(GL_TEXTURE0 + uploadUnit);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const std::vector<QImage> &levels = staging.prepared.levels;
    for (; staging.level < levels.size(); ++staging.level, staging.row = 0) {
        const QImage &image = levels[staging.level];
        while (staging.row < image.height()) {
            if (budget && *budget <= 0)
                return false;
            const int left = image.height() - staging.row;
            const int rows = budget ? std::clamp(int(*budget / image.bytesPerLine()), 1, left) : left;
            gl_.glTexSubImage2D(GL_TEXTURE_2D, GLint(staging.level), 0, staging.row, image.width(), rows, GL_RGBA,
                                GL_UNSIGNED_BYTE, image.constScanLine(staging.row));
            if (budget)
                *budget -= rows * image.bytesPerLine();
            staging.row += rows;
        }
    }
    setSampling(staging.prepared);
    ++uploadCount_;
    entry.texture = texture;
    entry.translucent = staging.prepared.hasTranslucentTexels;
    entry.staging.reset();
    return true;
}

void TextureCache::sendWhole(Entry &entry)
{
    entry.staging->storage.waitForFinished();
    std::optional<qsizetype> unlimited;
    sendBands(entry, unlimited);
}

void TextureCache::release(Staging &staging)
{
    staging.storage.waitForFinished();
    if (staging.storage.resultCount() > 0 && staging.storage.result() != 0) {
        const GLuint storage = staging.storage.result();
        gl_.glDeleteTextures(1, &storage);
    }
}

void TextureCache::release(Entry &entry)
{
    if (entry.staging) {
        release(*entry.staging);
        entry.staging.reset();
    }
    if (entry.texture)
        gl_.glDeleteTextures(1, &entry.texture);
    entry.texture = 0;
}

} // namespace scene::render

#include "moc_TextureCache.cpp"
