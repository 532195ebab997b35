#include "platform/video/FfmpegLibrary.h"

#include <dlfcn.h>

namespace video {

namespace {

QString ffmpegSoname(const char *library, int majorVersion)
{
    return QStringLiteral("lib%1.so.%2").arg(QLatin1String(library)).arg(majorVersion);
}

QString encodingUnavailable(const QString &reason)
{
    return QStringLiteral("Video encoding is unavailable: %1").arg(reason);
}

struct OpenedLibrary {
    const QString &soname;
    void *handle = nullptr;
};

// Sets slot to the library's function name; false, with the reason in error, when it has none.
template <typename Function>
bool resolveFfmpegFunction(const OpenedLibrary &library, const char *name, Function &slot, QString &error)
{
    // dlsym returns a data pointer; the slot's type is the function's own.
    slot = reinterpret_cast<Function>(dlsym(library.handle, name));
    if (!slot)
        error = encodingUnavailable(QStringLiteral("%1 has no function %2").arg(library.soname, QLatin1String(name)));
    return slot != nullptr;
}

} // namespace

FfmpegLibrary::Sonames FfmpegLibrary::installedSonames()
{
    return {ffmpegSoname("avutil", LIBAVUTIL_VERSION_MAJOR), ffmpegSoname("swscale", LIBSWSCALE_VERSION_MAJOR),
            ffmpegSoname("avcodec", LIBAVCODEC_VERSION_MAJOR), ffmpegSoname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

const FfmpegLibrary &FfmpegLibrary::shared()
{
    static const FfmpegLibrary library(installedSonames());
    return library;
}

FfmpegLibrary::FfmpegLibrary(const Sonames &sonames)
{
    OpenedLibrary avutil{sonames.avutil}, swscale{sonames.swscale}, avcodec{sonames.avcodec},
        avformat{sonames.avformat};
    // Later libraries need the earlier ones. None is closed again: a failed load leaves little open,
    // and the shared table lives as long as the process.
    for (OpenedLibrary *library : {&avutil, &swscale, &avcodec, &avformat}) {
        library->handle = dlopen(library->soname.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library->handle) {
            error_ = encodingUnavailable(QString::fromLocal8Bit(dlerror()));
            return;
        }
    }
    Functions found;
#define PELMOX_FFMPEG_RESOLVE(library, name)                                                                           \
    if (!resolveFfmpegFunction(library, #name, found.name, error_))                                                    \
        return;
    PELMOX_FFMPEG_FUNCTIONS(PELMOX_FFMPEG_RESOLVE)
#undef PELMOX_FFMPEG_RESOLVE
    functions_ = found;
}

const FfmpegLibrary::Functions *FfmpegLibrary::functions() const
{
    return error_.isEmpty() ? &functions_ : nullptr;
}

const QString &FfmpegLibrary::error() const
{
    return error_;
}

} // namespace video
