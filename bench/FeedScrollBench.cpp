// Scrolling the home feed of 200 showcase cards, their pictures loaded, through from top to bottom in a
// 1280x800 window, offscreen: every frame moves the page by one wheel notch and draws the window. The
// feed makes and drops cards as they come near the viewport, so a frame includes that work. Target:
// a median frame within 16 ms (60 frames a second); the 95th percentile is reported beside it.
#include "CardScroll.h"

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
            photos.push_back(card_scroll::photo(i));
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

    void settle() const { card_scroll::settle(*view); }
};


std::vector<double> frameTimes;
std::vector<double> frameCpuTimes; // the main thread's own CPU time: the frame's cost on an idle machine

void scrollThrough(benchmark::State &state)
{
    Feed feed;
    // Once through so that every picture was decoded at its size: the pictures are loaded.
    for (int y = 0; y <= feed.bar().maximum(); y += notch) {
        feed.bar().setValue(y);
        feed.settle();
    }
    for (auto _ : state) {
        card_scroll::timeScroll(*feed.view, feed.bar(), notch, frameTimes, frameCpuTimes);
        state.SetIterationTime(card_scroll::percentile(frameTimes, 0.5) / 1e3);
    }
    state.counters["frames"] = double(frameTimes.size());
    state.counters["median ms"] = card_scroll::percentile(frameTimes, 0.5);
    state.counters["p95 ms"] = card_scroll::percentile(frameTimes, 0.95);
    state.counters["main cpu median ms"] = card_scroll::percentile(frameCpuTimes, 0.5);
}

} // namespace

BENCHMARK(scrollThrough)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return card_scroll::runOffscreen(argc, argv, [] {
        const std::string what = "feed of " + std::to_string(cardCount) + " cards at 1280x800";
        card_scroll::printFrameSummary(what.c_str(), frameTimes, frameCpuTimes, frameBudgetMs);
    });
}
