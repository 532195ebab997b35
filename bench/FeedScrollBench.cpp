// Scrolling the home feed of 200 showcase cards, their pictures loaded, from top to bottom in a 1280x800
// window, offscreen: every frame moves the page by one wheel notch and draws the window. The feed makes
// and drops cards (with their glows) as they come near the viewport, so a frame includes that work. The
// outside anchor is a plain Qt grid of the same 200 cards (picture and three labels each, all made up
// front) in a QScrollArea, scrolled the same way. The feed is drawn in the application's style, as the
// application draws it; the grid in Qt's own. Each side runs in a fresh process, in turns, first on
// the machine as it is and then under load (one spinning process per core). Target: the 95th percentile
// frame within 16 ms under load.
//
//   bench_feed_scroll [--benchmark_filter=quiet|loaded]
#include "CardScroll.h"
#include "FreshProcess.h"
#include "MachineLoad.h"

#include "features/discovery/CurationView.h"
#include "features/discovery/SampleRecords.h"
#include "features/discovery/ShowcaseCell.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "platform/image/ImageCache.h"
#include "platform/image/RemoteImageLoader.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/RefreshableScrollView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char *childFlag = "--child-scroll";
constexpr int cardCount = 200;
constexpr int distinctPictures = 24;
constexpr int notch = 120; // points per frame
constexpr int measuredPasses = 3;
constexpr QSize windowSize{1280, 800};
constexpr double targetP95Milliseconds = 16;

// What a child scrolls: a window, its scroll bar, and a way to let queued work run.
class Scrolled {
public:
    virtual ~Scrolled() = default;
    virtual QWidget &view() = 0;
    virtual QScrollBar &bar() = 0;
    virtual void settle() { QApplication::processEvents(); }
};

class Feed : public Scrolled {
public:
    Feed()
    {
        const QString pictures = QDir(folder_.path()).filePath(QStringLiteral("pictures"));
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
        network_.setCurationResponse(feed);
        view_ = std::make_unique<CurationView>(MacSizeClass::standard, network_, engine_);
        view_->resize(windowSize);
        view_->show();
        settle();
    }

    QWidget &view() override { return *view_; }
    QScrollBar &bar() override { return *view_->scrollView().verticalScrollBar(); }
    void settle() override { card_scroll::settle(*view_); }

private:
    QTemporaryDir folder_;
    SettingsStore settings_{QDir(folder_.path()).filePath(QStringLiteral("settings.json"))};
    Network network_{settings_, nullptr};
    Engine engine_{&network_};
    std::unique_ptr<CurationView> view_;
};

// The anchor: every card made up front as a picture over three labels, in a grid of as many columns of at
// least the feed's minimum width as fit, each as tall as a feed cell.
class PlainGrid : public Scrolled {
public:
    PlainGrid()
    {
        constexpr int spacing = 8;
        constexpr int pictureHeight = 300;
        const int columns = std::max(1, (windowSize.width() + spacing)
                                            / (int(CurationView::minimumColumnWidth) + spacing));
        const int columnWidth = (windowSize.width() - 40 - (columns - 1) * spacing) / columns;
        std::vector<QPixmap> pictures;
        for (int i = 0; i < distinctPictures; ++i)
            pictures.push_back(QPixmap::fromImage(
                QImage::fromData(card_scroll::photo(i))
                    .scaled(columnWidth, pictureHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                    .copy(0, 0, columnWidth, pictureHeight)));
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        grid->setSpacing(spacing);
        QFont titleFont = page->font();
        titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
        for (int i = 0; i < cardCount; ++i) {
            auto *card = new QWidget;
            card->setAutoFillBackground(true);
            card->setFixedHeight(int(ShowcaseCell::cellHeight));
            auto *column = new QVBoxLayout(card);
            auto *picture = new QLabel;
            picture->setPixmap(pictures[std::size_t(i % distinctPictures)]);
            column->addWidget(picture);
            auto *title = new QLabel(QStringLiteral("Showcase %1").arg(i));
            title->setFont(titleFont);
            column->addWidget(title);
            column->addWidget(new QLabel(QStringLiteral("By Harbour Studio")));
            column->addWidget(new QLabel(QStringLiteral("Harbour Studio Ltd.")));
            grid->addWidget(card, i / columns, i % columns);
        }
        area_.setWidgetResizable(true);
        area_.setWidget(page);
        area_.resize(windowSize);
        area_.show();
        settle();
    }

    QWidget &view() override { return area_; }
    QScrollBar &bar() override { return *area_.verticalScrollBar(); }

private:
    QScrollArea area_;
};

int childScroll(int argc, char **argv, const std::string &side)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("PELMOX_BASE_URL");
    qunsetenv("PELMOX_PREVIEW");
    QApplication application(argc, argv);
    std::unique_ptr<Scrolled> scrolled;
    if (side == "feed") {
        QApplication::setStyle(new KitApplicationStyle);
        scrolled = std::make_unique<Feed>();
    } else
        scrolled = std::make_unique<PlainGrid>();
    // Once through so that every picture was decoded at its size: the pictures are loaded.
    for (int y = 0; y <= scrolled->bar().maximum(); y += notch) {
        scrolled->bar().setValue(y);
        scrolled->settle();
    }
    std::vector<double> wall, cpu;
    for (int pass = 0; pass < measuredPasses; ++pass) {
        std::vector<double> passWall, passCpu;
        card_scroll::timeScroll(scrolled->view(), scrolled->bar(), notch, passWall, passCpu);
        wall.insert(wall.end(), passWall.begin(), passWall.end());
        cpu.insert(cpu.end(), passCpu.begin(), passCpu.end());
    }
    bench::printFigure("frames", double(wall.size()));
    bench::printFigure("median_ms", card_scroll::percentile(wall, 0.5));
    bench::printFigure("p95_ms", card_scroll::percentile(wall, 0.95));
    bench::printFigure("cpu_median_ms", card_scroll::percentile(cpu, 0.5));
    bench::printFigure("cpu_p95_ms", card_scroll::percentile(cpu, 0.95));
    return 0;
}

const char *const figureNames[] = {"median_ms", "p95_ms", "cpu_median_ms", "cpu_p95_ms"};
const char *const sides[] = {"feed", "grid"};

struct Condition {
    double loadAverage = 0;
    int loadProcesses = 0;
    // side -> figure -> one value per run
    std::map<std::string, std::map<std::string, std::vector<double>>> figures;
};
std::map<std::string, Condition> conditions;

void scrollBoth(benchmark::State &state, bool loaded)
{
    Condition &condition = conditions[loaded ? "under load" : "as the machine is"];
    condition.loadAverage = bench::loadAverage();
    std::optional<bench::MachineLoad> load;
    if (loaded)
        load.emplace();
    condition.loadProcesses = load ? load->processes() : 0;
    bool feedFirst = true;
    for (auto _ : state) {
        double feedP95 = 0;
        for (const char *side : {sides[feedFirst ? 0 : 1], sides[feedFirst ? 1 : 0]}) {
            const bench::ProcessRun run = bench::runSelf({childFlag, side});
            if (!run.ok) {
                state.SkipWithError("a child failed");
                return;
            }
            for (const char *name : figureNames)
                condition.figures[side][name].push_back(run.figure(name));
            if (std::strcmp(side, "feed") == 0)
                feedP95 = run.figure("p95_ms");
        }
        feedFirst = !feedFirst;
        state.SetIterationTime(feedP95 / 1e3);
    }
}
BENCHMARK_CAPTURE(scrollBoth, quiet, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrollBoth, loaded, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void printSummary()
{
    std::printf("\nHome feed of %d cards at %dx%d, a wheel notch a frame, fresh process per run, medians of the runs\n",
                cardCount, windowSize.width(), windowSize.height());
    std::printf("  %-34s %10s %10s %14s %12s\n", "", "median ms", "p95 ms", "main CPU med", "main CPU p95");
    for (const auto &[name, condition] : conditions) {
        std::printf("%s (load average %.1f before%s)\n", name.c_str(), condition.loadAverage,
                    condition.loadProcesses
                        ? (", " + std::to_string(condition.loadProcesses) + " spinning processes added").c_str()
                        : "");
        std::map<std::string, double> p95;
        for (const char *side : sides) {
            const auto found = condition.figures.find(side);
            if (found == condition.figures.end())
                continue;
            const auto &figures = found->second;
            p95[side] = bench::median(figures.at("p95_ms"));
            std::printf("  %-34s %10.2f %10.2f %14.2f %12.2f\n",
                        std::strcmp(side, "feed") == 0 ? "home feed" : "plain Qt grid (anchor)",
                        bench::median(figures.at("median_ms")), p95[side], bench::median(figures.at("cpu_median_ms")),
                        bench::median(figures.at("cpu_p95_ms")));
        }
        if (p95.size() == 2)
            std::printf("  %-34s %21.2fx\n", "feed / plain grid, p95", p95["feed"] / p95["grid"]);
        if (p95.count("feed"))
            std::printf("  target: p95 within %.0f ms under load: %s\n", targetP95Milliseconds,
                        p95["feed"] <= targetP95Milliseconds ? "met" : "NOT MET");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], childFlag) == 0) {
        int qtArgc = 1;
        return childScroll(qtArgc, argv, argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
