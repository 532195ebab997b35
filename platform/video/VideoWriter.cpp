/*
 * Turns queued QImage frames into an H.264 MP4 on a separate thread; VideoWriter passes its calls
 * on to an Encoder. The constructor checks the format, opens a QSaveFile, sets up muxer and codec,
 * and only then starts the thread. append() fills a bounded queue, and work() takes frames out,
 * converts them to 4:2:0, encodes them and sends the packets through the muxer to the file
 * callbacks. Once finish() marks the end, the thread drains queue and encoder, writes the trailer
 * and commits the file. One mutex guards the state both sides share, and the first error recorded
 * stops the writer.
 */
#include "platform/video/VideoWriter.h"

#include "platform/runtime/MainThread.h"
#include "platform/video/FfmpegLibrary.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace video {

namespace {

// The libraries' functions; an encoder calls them only once setUp() has found them available.
const FfmpegLibrary::Functions &ffmpeg()
{
    return *FfmpegLibrary::shared().functions();
}

QString avErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// FFmpeg 7 made the write callback's buffer const.
#if defined(FF_API_AVIO_WRITE_NONCONST) && !FF_API_AVIO_WRITE_NONCONST
using WriteBuffer = const uint8_t *;
#else
using WriteBuffer = uint8_t *;
#endif
} // namespace

// The FFmpeg objects need no lock: the constructor makes them before the thread starts, the
// encoding thread alone uses them while it runs, and they are freed after the destructor has
// joined it.
class VideoWriter::Encoder {
public:
    Encoder(const QString &path, const VideoFormat &format) : format_(format), file_(path)
    {
        if (const auto problem = format.problem()) {
            error_ = *problem;
            return;
        }
        // FFmpeg buffers the output itself.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error_ = QStringLiteral("Cannot write the video file %1: %2").arg(path, file_.errorString());
            return;
        }
        if (!setUp()) {
            file_.cancelWriting();
            return;
        }
        // Set before the thread starts and not changed afterwards, so isOpen() can read it without
        // the mutex.
        open_ = true;
        thread_ = std::thread([this] { run(); });
    }

    ~Encoder()
    {
        if (thread_.joinable()) {
            {
                // ending_ wakes the thread even when the queue is empty; abandoned_ is tested
                // before the queue, so frames still waiting are dropped rather than encoded.
                std::lock_guard lock(mutex_);
                abandoned_ = true;
                ending_ = true;
            }
            queueChanged_.notify_all();
            thread_.join();
        }
        // An uncommitted QSaveFile removes its temporary file.
    }

    bool isOpen() const { return open_; }
    const VideoFormat &format() const { return format_; }

    QString error() const
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

    bool readyForMoreFrames() const
    {
        std::lock_guard lock(mutex_);
        // With a capacity of 8, seven waiting frames still give true and eight give false. The
        // frame being encoded has already left the queue and does not count.
        return open_ && error_.isEmpty() && !ending_ && queue_.size() < std::size_t(queueCapacity);
    }

    // A refused frame is not just skipped: reject() records an error, and that ends the whole
    // file.
    bool append(const QImage &frame, qint64 presentationTime, RowOrder rows)
    {
        std::unique_lock lock(mutex_);
        if (!open_ || !error_.isEmpty() || ending_)
            return reject(QStringLiteral("The video writer accepts no more frames"));
        if (frame.isNull())
            return reject(QStringLiteral("A video frame has no image"));
        // The first frame has no predecessor, so it may have any time. After 600, another 600 is
        // refused and 601 is accepted.
        if (lastPresentationTime_ && presentationTime <= *lastPresentationTime_)
            return reject(QStringLiteral("Presentation times must increase: %1 after %2")
                              .arg(presentationTime)
                              .arg(*lastPresentationTime_));
        // Waiting releases the mutex, which lets the encoding thread take a frame out. The error
        // is part of the condition because a failed encoder makes no more room in the usual way.
        spaceAvailable_.wait(lock, [this] { return queue_.size() < std::size_t(queueCapacity) || !error_.isEmpty(); });
        if (!error_.isEmpty())
            return false;
        lastPresentationTime_ = presentationTime;
        // QImage shares its pixels implicitly, so queuing a frame does not copy them.
        queue_.push_back({frame, presentationTime, rows});
        lock.unlock();
        queueChanged_.notify_one();
        return true;
    }

    // Joining makes the call block until the thread has committed or given up the file.
    // beginEnding() lets only one ending through, so the thread is not joined twice.
    bool finish()
    {
        if (!beginEnding())
            return false;
        queueChanged_.notify_all();
        thread_.join();
        std::lock_guard lock(mutex_);
        return error_.isEmpty();
    }

    void finish(std::function<void(Finished)> deliver)
    {
        // The callable sits behind a shared pointer, so copying post between threads copies the
        // pointer and not the callable with the guard it holds.
        const auto shared = std::make_shared<std::function<void(Finished)>>(std::move(deliver));
        const auto post = [shared](Finished finished) {
            mainthread::post([shared, finished] { (*shared)(finished); });
        };
        std::optional<Finished> failed;
        {
            std::lock_guard lock(mutex_);
            // A thread that has already stopped after a failure would not look at deliver_ again,
            // so threadDone_ sends that case to the branch that answers at once.
            if (open_ && !ending_ && !threadDone_) {
                deliver_ = post;
                ending_ = true;
            } else {
                if (error_.isEmpty())
                    error_ = QStringLiteral("The video writer has already finished");
                failed = Finished{{}, error_};
            }
        }
        // Posted after the mutex is released, and through the same path as a normal outcome, so
        // the caller is not called back from inside finish().
        if (failed)
            return post(*failed);
        queueChanged_.notify_all();
    }

    VideoWriter::Timings timings() const
    {
        std::lock_guard lock(mutex_);
        return timings_;
    }

private:
    struct QueuedFrame {
        QImage image;
        qint64 presentationTime;
        RowOrder rows;
    };

    // Marks the end of the frames; false (with the reason in error_) when the writer cannot finish.
    bool beginEnding()
    {
        std::lock_guard lock(mutex_);
        // An earlier error alone does not refuse the ending: finish() still joins the thread and
        // then returns false because error_ is set.
        if (!open_ || ending_) {
            if (error_.isEmpty())
                error_ = QStringLiteral("The video writer has already finished");
            return false;
        }
        ending_ = true;
        return true;
    }

    // Tells an asynchronous finish how the file ended; runs last on the encoding thread.
    void deliver()
    {
        std::function<void(Finished)> deliver;
        Finished finished;
        {
            // Setting threadDone_ and taking deliver_ under one lock leaves no gap: an
            // asynchronous finish either stored its callback before this or sees that the thread
            // is done.
            std::lock_guard lock(mutex_);
            threadDone_ = true;
            deliver = std::move(deliver_);
            finished = error_.isEmpty() ? Finished{file_.fileName(), {}} : Finished{{}, error_};
        }
        // Empty when no asynchronous finish was asked for. It runs without the mutex, so the
        // callback can't deadlock on it.
        if (deliver)
            deliver(std::move(finished));
    }

    // Called with mutex_ held.
    bool reject(const QString &message)
    {
        // The first error is kept, since later ones are usually its consequences. The notification
        // wakes the encoding thread so that it gives up the file.
        if (error_.isEmpty())
            error_ = message;
        queueChanged_.notify_all();
        return false;
    }

    // Must be called without mutex_ held. Every append() waiting for space is woken, finds the
    // error and returns false.
    void failFromEncoder(const QString &message)
    {
        {
            std::lock_guard lock(mutex_);
            if (error_.isEmpty())
                error_ = message;
            queue_.clear();
        }
        spaceAvailable_.notify_all();
    }

    // Opens FFmpeg, creates the muxer on our file, the libx264 encoder and the conversion frame; sets
    // error_ on failure.
    bool setUp()
    {
        // This test has to come before any call through ffmpeg(), which dereferences the function
        // table without checking it.
        if (const auto &library = FfmpegLibrary::shared(); !library.functions()) {
            error_ = library.error();
            return false;
        }
        // Keeps x264's statistics lines off standard error.
        static std::once_flag quietLibraries;
        std::call_once(quietLibraries, [] { ffmpeg().av_log_set_level(AV_LOG_ERROR); });
        const AVCodec *codec = ffmpeg().avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            error_ = QStringLiteral("The H.264 encoder (libx264) is not available");
            return false;
        }

        AVFormatContext *muxer = nullptr;
        if (const int rc = ffmpeg().avformat_alloc_output_context2(&muxer, nullptr, "mp4", nullptr); rc < 0)
            return setUpFailed("Cannot create the MP4 writer", rc);
        // Owned from here on, so each early return below frees it.
        muxer_.reset(muxer);

        constexpr int ioBufferSize = 1 << 16;
        auto *ioBuffer = static_cast<unsigned char *>(ffmpeg().av_malloc(ioBufferSize));
        // The 1 makes the context writable, and there is no read callback. FFmpeg keeps this as
        // the callbacks' opaque pointer, so the Encoder must stay at one address.
        io_.reset(ffmpeg().avio_alloc_context(ioBuffer, ioBufferSize, 1, this, nullptr, &Encoder::writeToFile,
                                              &Encoder::seekInFile));
        if (!io_) {
            // The failed call has not taken over the buffer, so it is freed here.
            ffmpeg().av_free(ioBuffer);
            return setUpFailed("Cannot create the video output", AVERROR(ENOMEM));
        }
        muxer_->pb = io_.get();
        // Tells libavformat that pb belongs to the caller and is not its to close.
        muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;

        codecContext_.reset(ffmpeg().avcodec_alloc_context3(codec));
        if (!codecContext_)
            return setUpFailed("Cannot create the H.264 encoder", AVERROR(ENOMEM));
        codecContext_->width = format_.size.width();
        codecContext_->height = format_.size.height();
        codecContext_->pix_fmt = AV_PIX_FMT_YUV420P;
        // Presentation times go to the encoder unchanged: with a time scale of 600, a frame at 300
        // is shown at 0.5 seconds.
        codecContext_->time_base = AVRational{1, format_.timeScale};
        codecContext_->framerate = AVRational{format_.framesPerSecond, 1};
        // MP4 keeps the codec's parameter sets in the file header instead of repeating them in the
        // stream. The flag has to be set before avcodec_open2(), as do the options below.
        if (muxer_->oformat->flags & AVFMT_GLOBALHEADER)
            codecContext_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ffmpeg().av_opt_set(codecContext_->priv_data, "preset", encoderPreset, 0);
        ffmpeg().av_opt_set_int(codecContext_->priv_data, "crf", constantRateFactor, 0);
        if (const int rc = ffmpeg().avcodec_open2(codecContext_.get(), codec, nullptr); rc < 0)
            return setUpFailed("Cannot start the H.264 encoder", rc);

        stream_ = ffmpeg().avformat_new_stream(muxer_.get(), nullptr);
        if (!stream_)
            return setUpFailed("Cannot create the video stream", AVERROR(ENOMEM));
        stream_->time_base = codecContext_->time_base;
        stream_->avg_frame_rate = codecContext_->framerate;
        // Copied only after the encoder is open, because opening it is what fills in the header
        // data the stream needs.
        if (const int rc = ffmpeg().avcodec_parameters_from_context(stream_->codecpar, codecContext_.get()); rc < 0)
            return setUpFailed("Cannot describe the video stream", rc);
        // The MP4 track keeps the format's clock (the muxer would otherwise pick a finer one).
        AVDictionary *muxerOptions = nullptr;
        ffmpeg().av_dict_set_int(&muxerOptions, "video_track_timescale", format_.timeScale, 0);
        const int written = ffmpeg().avformat_write_header(muxer_.get(), &muxerOptions);
        // avformat_write_header() leaves the options it did not use in the dictionary, so it is
        // freed whether or not the call succeeded.
        ffmpeg().av_dict_free(&muxerOptions);
        if (written < 0)
            return setUpFailed("Cannot write the video header", written);

        frame_.reset(ffmpeg().av_frame_alloc());
        packet_.reset(ffmpeg().av_packet_alloc());
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = codecContext_->width;
        frame_->height = codecContext_->height;
        // Allocates planes for the format and size set just above. This one frame is reused for
        // each picture.
        if (const int rc = ffmpeg().av_frame_get_buffer(frame_.get(), 0); rc < 0)
            return setUpFailed("Cannot allocate a video frame", rc);
        return true;
    }

    // Always returns false, so setUp() can record the error and leave in one statement.
    bool setUpFailed(const char *what, int code)
    {
        error_ = describe(what, code);
        return false;
    }

    // Names the file's own error (such as a full disk) when a write was what failed.
    QString describe(const char *what, int code) const
    {
        if (!fileError_.isEmpty())
            return QStringLiteral("%1: %2").arg(QLatin1String(what), fileError_);
        return QStringLiteral("%1: %2").arg(QLatin1String(what), avErrorText(code));
    }

    // work() has several exits, and each must reach deliver(), or an asynchronous finish would get
    // no answer.
    void run()
    {
        work();
        deliver();
    }

    void work()
    {
        for (;;) {
            std::unique_lock lock(mutex_);
            // The order of the tests below matters: abandonment comes first, then errors, then the
            // queue. An ending is acted on only when the queue is empty, so frames queued before
            // finish() are still encoded.
            queueChanged_.wait(lock, [this] { return !queue_.empty() || ending_ || !error_.isEmpty(); });
            if (abandoned_) {
                if (error_.isEmpty())
                    error_ = QStringLiteral("The video writer was closed before the file was complete");
                return;
            }
            if (!error_.isEmpty()) {
                queue_.clear();
                lock.unlock();
                return abandon();
            }
            // Only an ending can leave the queue empty here. Leaving the loop also releases the
            // lock, which complete() and addTime() must not run under.
            if (queue_.empty())
                break;
            QueuedFrame next = std::move(queue_.front());
            queue_.pop_front();
            // Encoding runs without the mutex, so append() can go on filling the queue meanwhile.
            lock.unlock();
            spaceAvailable_.notify_one();
            if (const auto problem = encode(next)) {
                failFromEncoder(*problem);
                return abandon();
            }
        }
        QElapsedTimer timer;
        timer.start();
        const auto problem = complete();
        addTime(&Timings::encodingSeconds, timer);
        if (problem) {
            failFromEncoder(*problem);
            return abandon();
        }
    }

    // stage picks which total to add to; 2,500,000 ns adds 0.0025 s. It takes mutex_ itself, so
    // the caller must not hold it.
    void addTime(double Timings::*stage, const QElapsedTimer &timer)
    {
        std::lock_guard lock(mutex_);
        timings_.*stage += double(timer.nsecsElapsed()) / 1e9;
    }

    std::optional<QString> encode(const QueuedFrame &queued)
    {
        QElapsedTimer timer;
        timer.start();
        // Both formats are laid out in memory as AV_PIX_FMT_RGB32, so they are read in place. The
        // video has no alpha, and premultiplied colours make translucent pixels look as if drawn
        // over black.
        const QImage image = queued.image.format() == QImage::Format_RGB32
                                     || queued.image.format() == QImage::Format_ARGB32_Premultiplied
                                 ? queued.image
                                 : queued.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // sws_getCachedContext() either returns the context it was given or frees it and makes
        // another, so scaler_ must let go of it first. Frames of one size share one context.
        scaler_.reset(ffmpeg().sws_getCachedContext(scaler_.release(), image.width(), image.height(), AV_PIX_FMT_RGB32,
                                                    frame_->width, frame_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                                    nullptr, nullptr, nullptr));
        if (!scaler_)
            return QStringLiteral("Cannot convert a %1 × %2 frame").arg(image.width()).arg(image.height());
        // The encoder may still hold references to the previous picture's buffers. In that case
        // this moves the frame to new buffers with the same contents, which a repeated image
        // relies on when its conversion is skipped.
        if (const int rc = ffmpeg().av_frame_make_writable(frame_.get()); rc < 0)
            return describe("Cannot prepare a video frame", rc);
        // A frame that repeats the one before (the same image) keeps its conversion.
        const std::pair<qint64, RowOrder> converted{image.cacheKey(), queued.rows};
        if (converted != lastConverted_) {
            // Bottom-first rows are read from the last row upwards.
            const bool turn = queued.rows == RowOrder::bottomFirst;
            // For a 4 × 3 image with 16 bytes a row, bottom-first reading starts at byte 32 with a
            // stride of -16, so the rows are read at 32, 16 and 0.
            const uint8_t *source[] = {turn ? image.constScanLine(image.height() - 1) : image.constBits()};
            const int sourceStride[] = {int(turn ? -image.bytesPerLine() : image.bytesPerLine())};
            ffmpeg().sws_scale(scaler_.get(), source, sourceStride, 0, image.height(), frame_->data, frame_->linesize);
            lastConverted_ = converted;
        }
        frame_->pts = queued.presentationTime;
        addTime(&Timings::conversionSeconds, timer);
        timer.restart();
        auto problem = sendToEncoder(frame_.get());
        addTime(&Timings::encodingSeconds, timer);
        std::lock_guard lock(mutex_);
        ++timings_.frames;
        return problem;
    }

    // Sends a frame (or nullptr to drain) and writes every packet the encoder gives back.
    std::optional<QString> sendToEncoder(const AVFrame *frame)
    {
        // The loop below empties the encoder before returning success, so the next frame is not
        // turned away for want of room. A frame may yield no packet at first, because the encoder
        // can hold frames back.
        if (const int rc = ffmpeg().avcodec_send_frame(codecContext_.get(), frame); rc < 0)
            return describe("The H.264 encoder failed", rc);
        for (;;) {
            const int rc = ffmpeg().avcodec_receive_packet(codecContext_.get(), packet_.get());
            // EAGAIN means the encoder wants another frame, and EOF that the final drain is
            // complete. Neither is an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return std::nullopt;
            if (rc < 0)
                return describe("The H.264 encoder failed", rc);
            // The muxer may choose its own stream time base when it writes the header. If both are
            // 1/600, a time of 300 stays 300.
            ffmpeg().av_packet_rescale_ts(packet_.get(), codecContext_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // This call takes over the packet's data and leaves packet_ blank, ready for the next
            // round.
            if (const int written = ffmpeg().av_interleaved_write_frame(muxer_.get(), packet_.get()); written < 0)
                return describe("Cannot write the video file", written);
        }
    }

    // The order is fixed: the encoder's last packets come before the trailer, which holds the
    // index of them, and the flush comes before the commit so that no bytes stay in the buffer.
    std::optional<QString> complete()
    {
        if (auto problem = sendToEncoder(nullptr))
            return problem;
        if (const int rc = ffmpeg().av_write_trailer(muxer_.get()); rc < 0)
            return describe("Cannot complete the video file", rc);
        ffmpeg().avio_flush(io_.get());
        // avio_flush() returns nothing; a failed write shows only in the context's error field.
        if (io_->error < 0)
            return describe("Cannot write the video file", io_->error);
        // Renames the temporary file to the target path; until then, a file already there is left
        // as it was.
        if (!file_.commit())
            return QStringLiteral("Cannot save the video file: %1").arg(file_.errorString());
        return std::nullopt;
    }

    // Makes QSaveFile discard the temporary file instead of moving it into place.
    void abandon() { file_.cancelWriting(); }

    // FFmpeg gets only a general I/O error code, so the file's own message is kept in fileError_
    // for describe(). If a write of 65536 bytes stops at 40000, the next round asks for the other
    // 25536.
    static int writeToFile(void *opaque, WriteBuffer buffer, int size)
    {
        auto *self = static_cast<Encoder *>(opaque);
        const auto *bytes = reinterpret_cast<const char *>(buffer);
        // A write may stop short at the end of the space; the next one then reports why.
        for (qint64 done = 0; done < size;) {
            const qint64 written = self->file_.write(bytes + done, size - done);
            if (written <= 0) {
                self->fileError_ = self->file_.errorString();
                return AVERROR(EIO);
            }
            done += written;
        }
        return size;
    }

    // Returns the new position, or the file size for AVSEEK_SIZE, which moves nothing.
    // AVSEEK_FORCE is only a modifier and is masked off. In a file of 1000 bytes, SEEK_END with
    // -100 goes to 900.
    static int64_t seekInFile(void *opaque, int64_t offset, int whence)
    {
        auto &file = static_cast<Encoder *>(opaque)->file_;
        qint64 target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return file.size();
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = file.pos() + offset;
            break;
        case SEEK_END:
            target = file.size() + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        return file.seek(target) ? target : AVERROR(EIO);
    }

    const VideoFormat format_;
    QSaveFile file_;
    QString fileError_; // encoding thread only
    bool open_ = false;

    // Members of the class, not of the file's anonymous namespace: the class itself is visible to
    // other files.
    struct FormatContextDeleter {
        void operator()(AVFormatContext *context) const { ffmpeg().avformat_free_context(context); }
    };
    struct CodecContextDeleter {
        void operator()(AVCodecContext *context) const { ffmpeg().avcodec_free_context(&context); }
    };
    struct FrameDeleter {
        void operator()(AVFrame *frame) const { ffmpeg().av_frame_free(&frame); }
    };
    struct PacketDeleter {
        void operator()(AVPacket *packet) const { ffmpeg().av_packet_free(&packet); }
    };
    struct IOContextDeleter {
        void operator()(AVIOContext *io) const
        {
            // The buffer is freed through the context because libavformat may have replaced the
            // one first passed in, and before the context because avio_context_free() does not
            // free it.
            ffmpeg().av_freep(&io->buffer);
            ffmpeg().avio_context_free(&io);
        }
    };
    struct ScaleContextDeleter {
        void operator()(SwsContext *context) const { ffmpeg().sws_freeContext(context); }
    };

    // A null unique_ptr does not call its deleter, so nothing here reaches ffmpeg() when the
    // libraries are unavailable.
    std::unique_ptr<AVFormatContext, FormatContextDeleter> muxer_;
    std::unique_ptr<AVIOContext, IOContextDeleter> io_;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> codecContext_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<SwsContext, ScaleContextDeleter> scaler_;
    // A null image has cache key 0 and append() refuses null images, so the first frame is never
    // mistaken for a repeat.
    std::pair<qint64, RowOrder> lastConverted_{0, RowOrder::topFirst}; // encoding thread only
    // Owned by muxer_ and freed with it.
    AVStream *stream_ = nullptr;

    // Guards the members from queue_ to threadDone_ once the thread runs; before that, the
    // constructor sets error_ without it.
    mutable std::mutex mutex_;
    // The encoding thread waits on this one for frames, an ending or an error; append() waits on
    // spaceAvailable_.
    std::condition_variable queueChanged_;
    std::condition_variable spaceAvailable_;
    std::deque<QueuedFrame> queue_;
    std::optional<qint64> lastPresentationTime_;
    QString error_;
    std::function<void(Finished)> deliver_;
    Timings timings_;
    bool ending_ = false;
    bool abandoned_ = false;
    bool threadDone_ = false;
    std::thread thread_;
};

VideoWriter::VideoWriter(const QString &path, const VideoFormat &format)
    : encoder_(std::make_unique<Encoder>(path, format))
{
}

// Defined here, where Encoder is complete, because unique_ptr needs the full type to delete it.
VideoWriter::~VideoWriter() = default;

bool VideoWriter::isOpen() const
{
    return encoder_->isOpen();
}
QString VideoWriter::error() const
{
    return encoder_->error();
}
const VideoFormat &VideoWriter::format() const
{
    return encoder_->format();
}
bool VideoWriter::readyForMoreFrames() const
{
    return encoder_->readyForMoreFrames();
}

bool VideoWriter::append(const QImage &frame, qint64 presentationTime, RowOrder rows)
{
    return encoder_->append(frame, presentationTime, rows);
}

bool VideoWriter::finish()
{
    return encoder_->finish();
}

void VideoWriter::finish(QObject *context, std::function<void(Finished)> done)
{
    // The guard is made and read on the main thread only.
    encoder_->finish([guard = QPointer<QObject>(context), done = std::move(done)](Finished finished) {
        if (guard)
            done(std::move(finished));
    });
}

VideoWriter::Timings VideoWriter::timings() const
{
    return encoder_->timings();
}

} // namespace video
