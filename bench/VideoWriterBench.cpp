// Recording a scene feeds every rendered frame through the video writer. It must keep up with the
// ffmpeg command line encoding the same raw frames with the same encoder settings.
#include "platform/video/VideoWriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Encodes one fixed set of synthetic frames to MP4 in two benchmarks, one through VideoWriter in
// this process and one through an ffmpeg child process. Both take their pictures from frames(),
// and the command line borrows its preset and rate factor from VideoWriter's constants. Each
// counts frames as items, so the two reported rates can be compared directly.
constexpr int width = 640;
constexpr int height = 360;
constexpr int framesPerSecond = 30;
constexpr int frameCount = 90;

// A moving gradient with shapes: content the encoder has to work on, like a rendered scene.
const std::vector<QImage> &frames()
{
    // Rendered on the first call and kept, so later calls return the same images.
    static const std::vector<QImage> images = [] {
        std::vector<QImage> result;
        for (int n = 0; n < frameCount; ++n) {
            QImage image(width, height, QImage::Format_RGB32);
            QPainter painter(&image);
            // The gradient's ends move towards each other and cross: x runs from 0 to 640 at n =
            // 0, meets at 320 at n = 80, and is 356 to 284 at n = 89.
            QLinearGradient gradient(n * 4, 0, width - n * 4, height);
            gradient.setColorAt(0, QColor(40 + n, 80, 160));
            gradient.setColorAt(1, QColor(230, 200 - n, 90));
            painter.fillRect(image.rect(), gradient);
            painter.setPen(QPen(Qt::white, 3));
            painter.drawRect(QRect(n * 3, height / 3, width / 4, height / 3));
            painter.drawEllipse(QPoint(width - n * 5, height / 2), 40, 40);
            // The painter is still active on the image here, so QImage copies the pixels rather
            // than sharing them.
            result.push_back(image);
        }
        return result;
    }();
    return images;
}

void BM_VideoWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        video::VideoWriter writer(dir.filePath("writer.mp4"), {QSize(width, height), framesPerSecond, 600});
        // Timestamps count in the 600 units per second given to the writer: at 30 frames per
        // second frame 1 is at 20 and frame 89 at 1780.
        for (int n = 0; n < frameCount; ++n)
            writer.append(frames()[n], qint64(n) * 600 / framesPerSecond);
        if (!writer.finish())
            state.SkipWithError(writer.error().toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations() * frameCount);
}
BENCHMARK(BM_VideoWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FfmpegCommandLine(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile raw(dir.filePath("frames.bgra"));
    raw.open(QIODevice::WriteOnly);
    // RGB32 pixels lie in memory as B, G, R, 255 on little-endian machines, which is ffmpeg's
    // bgra. A row is 640 * 4 = 2560 bytes without padding, so each image is one block of 921,600
    // bytes.
    for (const QImage &image : frames())
        raw.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    raw.close();
    // Options before -i describe the headerless input, those after it the output. Without -y,
    // ffmpeg would not overwrite the file left by the previous iteration.
    const QStringList arguments = {"-y",
                                   "-v",
                                   "error",
                                   "-f",
                                   "rawvideo",
                                   "-pix_fmt",
                                   "bgra",
                                   "-s",
                                   QStringLiteral("%1x%2").arg(width).arg(height),
                                   "-framerate",
                                   QString::number(framesPerSecond),
                                   "-i",
                                   raw.fileName(),
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   video::VideoWriter::encoderPreset,
                                   "-crf",
                                   QString::number(video::VideoWriter::constantRateFactor),
                                   "-pix_fmt",
                                   "yuv420p",
                                   dir.filePath("ffmpeg.mp4")};
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * frameCount);
}
// Wall time is what counts here, since ffmpeg's work is in another process and would not show in
// this thread's CPU time.
BENCHMARK(BM_FfmpegCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
