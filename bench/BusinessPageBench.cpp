// The business page and the account screens' picture pipeline.
// scrollBusinessPage: a business page with 200 project showcases (pictures loaded) and 50 team members,
// scrolled from top to bottom in a 1280x800 window offscreen, one wheel notch per frame, each frame drawn.
// Target: a median frame within 16 ms. encodePicture: a 24-megapixel PNG decoded and encoded as JPEG at quality
// 0.8 off the main thread, as a picture button does, timed; beside it the longest pause of the main thread's
// event loop meanwhile (target: within one 16 ms frame).
#include "CardScroll.h"

#include "features/business/BusinessView.h"
#include "features/business/PictureUpload.h"
#include "features/discovery/LargeShowcaseCellView.h"
#include "features/discovery/SampleRecords.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "platform/image/ImageCache.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/RemoteImage.h"
#include "platform/image/RemoteImageLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int showcaseCount = 200;
constexpr int memberCount = 50;
// The hue in card_scroll::photo moves 15 degrees per index, so 24 pictures go once round the
// circle (index 23 starts at 345) and a 25th would repeat the first.
constexpr int distinctPictures = 24;
// Added to the scroll bar's value for each frame. With a maximum of 1000 the frames stand at 0,
// 120, ... 960: nine of them, the last short of the end.
constexpr int notch = 120;
constexpr double frameBudgetMs = 16;
constexpr QSize largePicture(6000, 4000); // 24 megapixels

// A shown business page with its pictures served from a temporary folder. The order of the members
// matters: settings needs folder's path, network needs settings and view is given network.
// Destruction runs in reverse, so the view goes first and the folder is removed last.
struct Page {
    QTemporaryDir folder;
    SettingsStore settings{QDir(folder.path()).filePath(QStringLiteral("settings.json"))};
    Network network{settings, nullptr};
    std::unique_ptr<BusinessView> view;

    Page()
    {
        const QString pictures = QDir(folder.path()).filePath(QStringLiteral("pictures"));
        QDir().mkpath(pictures);
        // Set on the shared loader before the view is built, so the view's picture requests
        // already find this folder.
        imaging::RemoteImageLoader::shared().serveOnlyFrom(imaging::ImageCache(pictures));
        std::vector<QByteArray> photos;
        for (int i = 0; i < distinctPictures; ++i)
            photos.push_back(card_scroll::photo(i));
        // Saves a picture under the name the image cache derives from its URL, which is how a
        // lookup by that URL finds it. Indexes wrap round the encoded photos: showcase 30 gets
        // photo 30 % 24 = 6, in a file of its own.
        auto store = [&](const QUrl &url, int index) {
            QFile file(QDir(pictures).filePath(imaging::ImageCache::fileName(url)));
            file.open(QIODevice::WriteOnly);
            file.write(photos[std::size_t(index % distinctPictures)]);
        };
        // The first sample showcase is the template for all of them, so the sample feed must hold
        // at least one.
        const Showcase::Global model = loadSampleFeed().showcases->front();
        Business::Global business;
        business.micro.id = Uuid::random();
        business.micro.displayName = "Halden & Roe";
        business.micro.legalName = "Halden & Roe Interiors LLC";
        business.micro.websiteURL = "https://haldenroe.example";
        business.micro.description = "An interior architecture studio.";
        business.micro.coordinates = "40.7637,-111.9015";
        // The list is optional and has to exist before the loop below appends to it.
        business.showcases.emplace();
        for (int i = 0; i < showcaseCount; ++i) {
            Showcase::Global showcase = model;
            showcase.micro.id = Uuid::random();
            showcase.micro.title = "Showcase " + std::to_string(i);
            // One hour apart, so no two showcases share a date.
            showcase.micro.editedDate = Timestamp::fromUnixSeconds(1.7e9 + i * 3600);
            const QUrl url(QStringLiteral("https://content.example/s%1.jpg").arg(i));
            showcase.micro.featuredImageURL = url.toString().toStdString();
            store(url, i);
            business.showcases->push_back(showcase);
        }
        for (int i = 0; i < memberCount; ++i) {
            BusinessTeamMember::Global member;
            member.id = Uuid::random();
            member.user.id = Uuid::random();
            member.user.username = "member" + std::to_string(i);
            const QUrl url(QStringLiteral("https://content.example/m%1.jpg").arg(i));
            member.user.profilePicURL = url.toString().toStdString();
            store(url, i);
            member.role = TeamRole::drafter;
            business.team.push_back(member);
        }
        view = std::make_unique<BusinessView>(business, false, network);
        view->resize(1280, 800);
        view->show();
        settle();
    }

    QScrollBar &bar() const { return *view->scrollArea().verticalScrollBar(); }

    void settle() const { card_scroll::settle(*view); }
};


// Results the benchmarks leave for the summary in main. Every iteration overwrites them, so the
// last one is what gets printed. A benchmark that was filtered out leaves its values empty or
// zero, and the summary then omits its lines.
std::vector<double> frameTimes;
std::vector<double> frameCpuTimes;
double encodeMainCpuMs = 0;
double encodeMs = 0;
double longestPauseMs = 0;
qsizetype jpegBytes = 0;

// Building the page and the first pass stay outside the timed loop.
void scrollBusinessPage(benchmark::State &state)
{
    Page page;
    // Stops at the same positions as the timed pass and waits at each for the pictures in view, so
    // that loading them does not fall into the measured frames.
    for (int y = 0; y <= page.bar().maximum(); y += notch) {
        page.bar().setValue(y);
        page.settle();
    }
    for (auto _ : state) {
        card_scroll::timeScroll(*page.view, page.bar(), notch, frameTimes, frameCpuTimes);
        // The time reported for an iteration is its median frame in seconds, not the length of the
        // pass: a 5 ms median is passed as 0.005. There is always a sample, because position 0 is
        // drawn even when the bar's maximum is 0.
        state.SetIterationTime(card_scroll::percentile(frameTimes, 0.5) / 1e3);
    }
    state.counters["frames"] = double(frameTimes.size());
    state.counters["median ms"] = card_scroll::percentile(frameTimes, 0.5);
    state.counters["p95 ms"] = card_scroll::percentile(frameTimes, 0.95);
}

// A photo-like 24-megapixel picture: gradients and grain, so the PNG and the JPEG do real work.
QString largePNG(const QTemporaryDir &folder)
{
    QImage image(largePicture, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, largePicture.width(), largePicture.height());
    fill.setColorAt(0, QColor(220, 200, 170));
    fill.setColorAt(1, QColor(60, 80, 110));
    painter.fillRect(image.rect(), fill);
    painter.end();
    // A fixed seed gives the same grain, and so the same picture, in every run.
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb relies on the image's 32-bit format; another format would need
        // different access.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // From -8 to 7, the same for all three channels, so the grain changes brightness
            // rather than tint. With these gradient colours a channel stays between 60 - 8 = 52
            // and 220 + 7 = 227; the clamp matters only if they move closer to 0 or 255.
            const int noise = int(grain.bounded(16)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    const QString path = QDir(folder.path()).filePath(QStringLiteral("large.png"));
    image.save(path, "PNG", 50);
    return path;
}

void encodePicture(benchmark::State &state)
{
    QTemporaryDir folder;
    // Written once before the loop, so making the PNG is not part of the measured time.
    const QString path = largePNG(folder);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Counts this thread's CPU time only; the worker's decoding and encoding do not show up in
        // the difference taken below.
        const double mainCpu = card_scroll::threadCpuMs();
        // The path is captured by value, giving the worker its own QString.
        auto future = QtConcurrent::run([path] {
            return imaging::ImageEncoder::jpeg(picture_upload::decodeFile(path), picture_upload::jpegQuality);
        });
        // The main thread waits in its event loop, a 1 ms timer ticking; the longest gap between ticks is the
        // longest time it could not have answered the user.
        QFutureWatcher<QByteArray> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<QByteArray>::finished, &loop, &QEventLoop::quit);
        QTimer tick;
        tick.setInterval(1);
        QElapsedTimer gap;
        double longest = 0;
        // With nothing in the way the ticks come about 1 ms apart, so an idle loop reads near 1 ms
        // rather than 0.
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        // Attached after finished is connected, so the signal that ends the loop cannot be missed
        // even if the work is already done.
        watcher.setFuture(future);
        gap.start();
        tick.start();
        loop.exec();
        // Does not block: the loop has ended because the future finished.
        const QByteArray jpeg = future.result();
        encodeMs = double(timer.nsecsElapsed()) / 1e6;
        encodeMainCpuMs = card_scroll::threadCpuMs() - mainCpu;
        longestPauseMs = longest;
        jpegBytes = jpeg.size();
        state.SetIterationTime(encodeMs / 1e3);
    }
    state.counters["longest main pause ms"] = longestPauseMs;
}

} // namespace

// Manual time makes the library use what SetIterationTime was given instead of its own clock. The
// fixed count of three also spares it trial runs to choose one, each of which would build the page
// again.
BENCHMARK(scrollBusinessPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(encodePicture)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The summary runs after the benchmarks have filled the results above.
    return card_scroll::runOffscreen(argc, argv, [] {
        const std::string what = "business page with " + std::to_string(showcaseCount) + " showcases and "
                                 + std::to_string(memberCount) + " members at 1280x800";
        card_scroll::printFrameSummary(what.c_str(), frameTimes, frameCpuTimes, frameBudgetMs);
        // Stays zero unless encodePicture ran.
        if (encodeMs > 0)
            std::printf("24-megapixel PNG decoded and encoded as JPEG (%lld bytes) off the main thread: %.0f ms; "
                        "longest main-thread pause meanwhile %.2f ms (target: within %.0f ms; %.2f of the target)\n",
                        static_cast<long long>(jpegBytes), encodeMs, longestPauseMs, frameBudgetMs,
                        longestPauseMs / frameBudgetMs);
        if (encodeMs > 0)
            std::printf("main thread CPU meanwhile: %.1f ms of %.0f ms\n", encodeMainCpuMs, encodeMs);
    });
}
