#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Each FFmpeg function the video writer calls, with the library that exports it.
#define PELMOX_FFMPEG_FUNCTIONS(X)                                                                                     \
    X(avutil, av_strerror)                                                                                             \
    X(avutil, av_log_set_level)                                                                                        \
    X(avutil, av_malloc)                                                                                               \
    X(avutil, av_free)                                                                                                 \
    X(avutil, av_freep)                                                                                                \
    X(avutil, av_opt_set)                                                                                              \
    X(avutil, av_opt_set_int)                                                                                          \
    X(avutil, av_dict_set_int)                                                                                         \
    X(avutil, av_dict_free)                                                                                            \
    X(avutil, av_frame_alloc)                                                                                          \
    X(avutil, av_frame_free)                                                                                           \
    X(avutil, av_frame_get_buffer)                                                                                     \
    X(avutil, av_frame_make_writable)                                                                                  \
    X(swscale, sws_getCachedContext)                                                                                   \
    X(swscale, sws_scale)                                                                                              \
    X(swscale, sws_freeContext)                                                                                        \
    X(avcodec, avcodec_find_encoder_by_name)                                                                           \
    X(avcodec, avcodec_alloc_context3)                                                                                 \
    X(avcodec, avcodec_free_context)                                                                                   \
    X(avcodec, avcodec_open2)                                                                                          \
    X(avcodec, avcodec_parameters_from_context)                                                                        \
    X(avcodec, avcodec_send_frame)                                                                                     \
    X(avcodec, avcodec_receive_packet)                                                                                 \
    X(avcodec, av_packet_alloc)                                                                                        \
    X(avcodec, av_packet_free)                                                                                         \
    X(avcodec, av_packet_rescale_ts)                                                                                   \
    X(avformat, avformat_alloc_output_context2)                                                                        \
    X(avformat, avformat_free_context)                                                                                 \
    X(avformat, avformat_new_stream)                                                                                   \
    X(avformat, avformat_write_header)                                                                                 \
    X(avformat, av_interleaved_write_frame)                                                                            \
    X(avformat, av_write_trailer)                                                                                      \
    X(avformat, avio_alloc_context)                                                                                    \
    X(avformat, avio_context_free)                                                                                     \
    X(avformat, avio_flush)

namespace video {

// The FFmpeg libraries, opened when video is first written rather than at every start of the program
// (they and what they load take tens of milliseconds to map and relocate). A library or function that
// is missing leaves the table unavailable with the reason; nothing is called then.
class FfmpegLibrary {
public:
    // The file each library is opened from, in the order they are opened.
    struct Sonames {
        QString avutil;
        QString swscale;
        QString avcodec;
        QString avformat;
    };

    // Typed pointers to the functions, named as FFmpeg names them.
    struct Functions {
#define PELMOX_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
        PELMOX_FFMPEG_FUNCTIONS(PELMOX_FFMPEG_POINTER)
#undef PELMOX_FFMPEG_POINTER
    };

    // The sonames of the major versions the headers describe, such as "libavcodec.so.59".
    static Sonames installedSonames();

    // The process's table, opened from installedSonames() on the first call from any thread. The
    // libraries stay loaded until the process ends.
    static const FfmpegLibrary &shared();

    explicit FfmpegLibrary(const Sonames &sonames);
    FfmpegLibrary(const FfmpegLibrary &) = delete;
    FfmpegLibrary &operator=(const FfmpegLibrary &) = delete;

    // The functions, or nullptr when a library or function is missing.
    const Functions *functions() const;
    // Why the functions are unavailable, for the user; empty when they are available.
    const QString &error() const;

private:
    Functions functions_;
    QString error_;
};

} // namespace video
