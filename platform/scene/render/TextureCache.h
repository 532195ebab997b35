#pragma once

#include "platform/scene/MaterialProperty.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/GpuStorageAllocator.h"

#include <QFuture>
#include <QImage>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace scene::render {

// How a texture's 8-bit values are read: colours are sRGB-encoded, data maps (normals, roughness,
// ...) linear. Floating-point images are always linear light.
enum class ColorSpace { srgb, linear };

// The mip levels of an image ready for upload: 8-bit RGBA levels made on a worker, or one
// floating-point level whose mipmaps the GPU makes.
struct PreparedTexture {
    std::vector<QImage> levels;
    bool isFloat = false;
    bool hasTranslucentTexels = false; // an alpha below 1 anywhere
    QByteArray contentDigest;          // of the first level's texels, when asked for
    QString error;                     // set instead of levels when the image could not be read

    // Converts and downsizes to at most maxSize on a side, with the content digest when asked for;
    // runs on any thread.
    static PreparedTexture prepare(QImage image, int maxSize, bool digests = false);
};

// An image file read on the pool ahead of the texture cache that will draw it (TextureCache::startReading),
// in the colour space it will be drawn in.
struct ImageRead {
    QString path;
    ColorSpace space = ColorSpace::srgb;
    QFuture<PreparedTexture> image;
};

// The GL textures of material and scene contents: images, image files and widgets. Images and image
// files (read through the asset layer, Radiance HDR files in floating point) are converted and
// mipmapped on the thread pool, and uploaded on the next frame after they arrive (or, staged, in
// bands between frames), so that every ask within a frame gets the same answer; until then, and for
// good when they cannot be read, the property shows its colour only. An image or image file may be
// read ahead of the frame that first asks for it: that ask gets its texture if it has arrived by then. Each
// failure is reported once through textureFailed. Lives in one context, which must be current in
// every call.
class TextureCache : public QObject {
    Q_OBJECT

public:
    // Staged uploads go into storage from the allocator, when there is one.
    explicit TextureCache(Gl &gl, GpuStorageAllocator *allocator = nullptr, QObject *parent = nullptr);
    ~TextureCache() override;

    // The texture of the contents, or 0 for contents without an image and for images not ready.
    GLuint texture(const Contents &contents, ColorSpace space);
    // Starts reading an image file, or converting an image, on the pool, unless it is read or being read
    // already, for the first texture() that asks for it in any colour space. Widgets are left to
    // texture(). A read that nothing takes is dropped once readAhead() has not named it for as long as
    // an unused texture is kept.
    void readAhead(const Contents &contents);
    // Starts reading an image file on the pool, from any thread, before any cache asks for it: at the
    // largest size a cache takes, for readAhead() of a cache made later or living on another thread.
    static ImageRead startReading(const QString &path, ColorSpace space);
    // Takes a read started by startReading as the read ahead of its file, as readAhead(contents) would
    // have started it; a file read or being read already keeps that read. A cache whose driver takes
    // smaller images than the read's reads the file again. Once read, an 8-bit image has its texture's
    // storage allocated off this thread (see GpuStorageAllocator), so that the first frame drawing it
    // in the read's colour space only fills it.
    void readAhead(ImageRead read);
    // Whether the texture of the contents, as far as it has arrived, has texels with alpha below 1.
    bool hasTranslucentTexels(const Contents &contents, ColorSpace space) const;
    // A digest of the texels of the contents' texture, the same for the same image whatever its
    // source; empty until it has arrived, and for widgets.
    QByteArray contentDigest(const Contents &contents, ColorSpace space) const;
    // Off by default. On, large 8-bit images are uploaded in bands by advanceUploads() between
    // frames, into storage allocated off this thread (see GpuStorageAllocator), each shown once
    // all its levels are in. Without an allocator they go whole.
    void setStagesUploads(bool stages);
    // Uploads the next bands of the staged images, about a millisecond's worth; true while some
    // remain. Each completed texture is announced through textureReady.
    bool advanceUploads();
    bool hasStagedUploads() const;
    // Images still being read or uploaded.
    bool hasPending() const;
    // Blocks until every image being read (or read ahead) has arrived, and uploads those asked for and
    // the rest of the staged ones.
    void finishPending();
    // Marks the start of a frame: uploads images that arrived and frees textures unused for a while.
    void beginFrame();
    // Textures uploaded since the cache was made.
    std::uint64_t uploadCount() const { return uploadCount_; }

Q_SIGNALS:
    void textureReady();
    void textureFailed(const QString &path, const QString &message);

private:
    using Key = std::tuple<int, qint64, QString, ColorSpace>;
    // What a key reads, whatever the colour space: kind, image number, file path.
    using Source = std::tuple<int, qint64, QString>;
    // An upload in bands: the next row of the next level to send once the storage is there.
    struct Staging {
        PreparedTexture prepared;
        ColorSpace space;
        QFuture<GLuint> storage;
        std::size_t level = 0;
        int row = 0;
    };
    struct Entry {
        GLuint texture = 0;
        bool translucent = false;
        QByteArray contentDigest;
        quint64 lastUsed = 0;
        QFuture<PreparedTexture> pending;
        std::optional<Staging> staging;
    };

    // Largest side of the images the cache keeps, whatever the driver takes.
    static constexpr int largestSide = 16384;

    static std::optional<Key> keyOf(const Contents &contents, ColorSpace space);
    static Source sourceOf(const Key &key);
    // Whether the source is read ahead, or has an entry, already.
    bool knows(const Source &source) const;
    // Reads the image file, or converts the image, on the pool.
    QFuture<PreparedTexture> startPreparing(const Contents &contents) const;
    static GLint internalFormat(const PreparedTexture &prepared, ColorSpace space);
    GLuint upload(const PreparedTexture &prepared, ColorSpace space);
    // Starts a staged upload when the image is large enough and storage can be allocated off this
    // thread; false to upload it whole.
    bool stage(Entry &entry, PreparedTexture &prepared, ColorSpace space);
    // The image, its storage asked for from the allocator.
    Staging staging(PreparedTexture prepared, ColorSpace space);
    // Sends bands of the staged entry until the whole texture is in or budget bytes are spent;
    // true once complete. Without a budget, sends the rest at once.
    bool sendBands(Entry &entry, std::optional<qsizetype> &budget);
    // Sends the whole staged entry once its storage is there, waiting for it.
    void sendWhole(Entry &entry);
    // Mip levels and filtering of the texture bound for uploads.
    void setSampling(const PreparedTexture &prepared);
    void release(Entry &entry);
    // Announces through textureReady when the image arrives.
    void watch(const QFuture<PreparedTexture> &pending);
    void uploadArrived();
    // Uploads (or stages) the image the entry was waiting for, which has arrived.
    void arrive(const Key &key, Entry &entry);
    // Asks for the storage of the image read ahead, now read, in the colour space of its read.
    void allocateAhead(const Source &source);
    // Deletes the texture storage of the staging, once allocated.
    void release(Staging &staging);

    Gl &gl_;
    int maxSize_ = largestSide;
    quint64 frame_ = 0;
    std::uint64_t uploadCount_ = 0;
    bool stagesUploads_ = false;
    GpuStorageAllocator *allocator_;
    std::map<Key, Entry> entries_;
    struct ReadAhead {
        QFuture<PreparedTexture> image;
        quint64 lastAsked = 0;                // frame of the last readAhead() for it
        std::optional<ColorSpace> space = {}; // to allocate the texture's storage in once read
        std::optional<Staging> staging = {};  // that storage, once asked for
    };
    std::map<Source, ReadAhead> readingAhead_; // until an entry takes it or it goes unasked for long
    std::set<QString> failures_;               // paths already reported
};

} // namespace scene::render
