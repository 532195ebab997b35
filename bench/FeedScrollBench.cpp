// Scrolling the home feed of 200 showcase cards, their pictures loaded, through from top to bottom in a
// 1280x800 window, offscreen: every frame moves the page by one wheel notch and draws the window. The
// feed makes and drops cards as they come near the viewport, so a frame includes that work. Target:
// a median frame within 16 ms (60 frames a second); the 95th percentile is reported beside it.
#include "RatioReporter.h"

#include "features/discovery/CurationView.h"
#include "features/discovery/LargeShowcaseCellView.h"
#include "features/discovery/SampleRecords.h"

#include "app/Engine.h"
#include "app/Network.h"
#include "OrvCore/SettingsStore.h"
#include "platform/image/ImageCache.h"
#include "platform/image/RemoteImage.h"
#include "platform/image/RemoteImageLoader.h"
#include "ui-kit/RefreshableScrollView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>

namespace {

constexpr int cardCount = 200;
constexpr int distinctPictures = 24;
constexpr int notch = 120; // points per frame
constexpr double frameBudgetMs = 16;

// A photo-sized picture; distinct ones so the decoded-picture cache does real work.
QByteArray photo(int index)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 1600, 1000);
    fill.setColorAt(0, QColor::fromHsv(index * 15 % 360, 90, 220));
    fill.setColorAt(1, QColor::fromHsv((index * 15 + 120) % 360, 140, 90));
    painter.fillRect(image.rect(), fill);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

struct Feed {
    QTemporaryDir folder;
    SettingsStore settings{QDir(folder.path()).filePath(QStringLiteral("settings.json"))};
    Network network{settings, nullptr};
    Engine engine{&network};
    std::unique_ptr<CurationView> view;

    Feed()
    {
        const QString pictures = QDir(folder.path()).filePath(QStringLiteral("pictures"));
        QDir().mkpath(pictures);
        imaging::RemoteImageLoader::shared().serveOnlyFrom(imaging::ImageCache(pictures));
        std::vector<QByteArray> photos;
        for (int i = 0; i < distinctPictures; ++i)
            photos.push_back(photo(i));
        Curation::Global feed = loadSampleFeed();
        const Showcase::Global model = feed.showcases->front();
        feed.showcases->clear();
        feed.dailyShowcase.reset();
        for (int i = 0; i < cardCount; ++i) {
            Showcase::Global showcase = model;
            showcase.micro.id = Uuid::random();
            showcase.micro.title = "Showcase " + std::to_string(i);
            const QUrl url(QStringLiteral("https://content.example/%1.jpg").arg(i));
            showcase.micro.featuredImageURL = url.toString().toStdString();
            QFile file(QDir(pictures).filePath(imaging::ImageCache::fileName(url)));
            file.open(QIODevice::WriteOnly);
            file.write(photos[std::size_t(i % distinctPictures)]);
            feed.showcases->push_back(showcase);
        }
        network.setCurationResponse(feed);
        view = std::make_unique<CurationView>(MacSizeClass::standard, network, engine);
        view->resize(1280, 800);
        view->show();
        settle();
    }

    QScrollBar &bar() const { return *view->scrollView().verticalScrollBar(); }

    // Runs queued work until every card on the page shows its picture.
    void settle() const
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QApplication::processEvents();
            const auto cards = view->findChildren<LargeShowcaseCellView *>();
            if (std::all_of(cards.begin(), cards.end(), [](auto *card) { return card->picture().hasImage(); })
                || waited.elapsed() > 10000)
                return;
        }
    }
};

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

std::vector<double> frameTimes;
std::vector<double> frameCpuTimes; // the main thread's own CPU time: the frame's cost on an idle machine

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void scrollThrough(benchmark::State &state)
{
    Feed feed;
    // Once through so that every picture was decoded at its size: the pictures are loaded.
    for (int y = 0; y <= feed.bar().maximum(); y += notch) {
        feed.bar().setValue(y);
        feed.settle();
    }
    QImage frame(feed.view->size() * feed.view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(feed.view->devicePixelRatio());
    for (auto _ : state) {
        frameTimes.clear();
        frameCpuTimes.clear();
        for (int y = 0; y <= feed.bar().maximum(); y += notch) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = threadCpuMs();
            feed.bar().setValue(y);
            QApplication::processEvents();
            feed.view->render(&frame);
            frameTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            frameCpuTimes.push_back(threadCpuMs() - cpu);
        }
        state.SetIterationTime(percentile(frameTimes, 0.5) / 1e3);
    }
    state.counters["frames"] = double(frameTimes.size());
    state.counters["median ms"] = percentile(frameTimes, 0.5);
    state.counters["p95 ms"] = percentile(frameTimes, 0.95);
    state.counters["main cpu median ms"] = percentile(frameCpuTimes, 0.5);
}

} // namespace

BENCHMARK(scrollThrough)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("PELMOX_BASE_URL");
    qunsetenv("PELMOX_PREVIEW");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!frameTimes.empty()) {
        const double median = percentile(frameTimes, 0.5);
        std::printf("feed of %d cards at 1280x800: median frame %.2f ms, 95th percentile %.2f ms "
                    "(target: median within %.0f ms; %.2f of the target)\n",
                    cardCount, median, percentile(frameTimes, 0.95), frameBudgetMs, median / frameBudgetMs);
        std::printf("main thread CPU per frame: median %.2f ms, 95th percentile %.2f ms (%.2f of the target)\n",
                    percentile(frameCpuTimes, 0.5), percentile(frameCpuTimes, 0.95),
                    percentile(frameCpuTimes, 0.5) / frameBudgetMs);
    }
    benchmark::Shutdown();
    return 0;
}
