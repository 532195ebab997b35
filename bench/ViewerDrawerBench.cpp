// What a visitor waits for in the showcase drawer, offscreen at 1280x800 scale: switching the drawer from
// the information page to a tour of 200 stops (the page made, its visible cells built and the drawer
// drawn; target 8 ms, with the main thread's CPU time beside it, which a busy machine inflates less),
// and scrolling a tour of 1,000 stops through, one row per frame (the scroll, the cells built and
// dropped near the viewport and the page drawn; target 16 ms per frame, the cells built at any time
// reported beside it).
#include "CardScroll.h"

#include "features/viewer/DrawerView.h"
#include "features/viewer/TourDrawerView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "scene/InertModule.h"
#include "ui-kit/SectionGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double switchBudgetMs = 8;
constexpr double frameBudgetMs = 16;

std::vector<TourItem> tourOf(int count)
{
    std::vector<TourItem> stops;
    for (int i = 0; i < count; ++i) {
        TourItem stop;
        stop.title = "Stop " + std::to_string(i + 1);
        stop.camPosition = {float(i), 1.6f, 0};
        stops.push_back(stop);
    }
    return stops;
}

Spatial::Modules inert()
{
    auto module = [] { return std::make_unique<InertModule>(); };
    return {module(), module(), module(), module(), module(), module(), module(), module()};
}

struct Session {
    QTemporaryDir folder;
    SettingsStore settings{folder.filePath(QStringLiteral("settings.json"))};
    Network network{settings, nullptr};
    Spatial spatial{inert()};
    Engine engine{&network, &spatial};
};

std::vector<double> switchTimes;
std::vector<double> switchCpuTimes;
std::vector<double> frameTimes;
std::vector<double> frameCpuTimes;
std::size_t mostCells = 0;

void drawerSwitchToATourOf200(benchmark::State &state)
{
    Session session;
    session.spatial.setTour(tourOf(200));
    Showcase::Global record;
    record.micro.title = "Harbour Loft";
    DrawerView drawer(session.engine, session.network, session.spatial,
                      std::make_shared<NetworkLoader<Showcase::Global>>(record));
    drawer.resize(424, 800);
    drawer.show();
    QImage frame(drawer.size(), QImage::Format_ARGB32_Premultiplied);
    session.spatial.setMode(Spatial::Mode::showcase);
    drawer.refresh();
    QApplication::processEvents();
    for (auto _ : state) {
        session.spatial.setMode(Spatial::Mode::showcase);
        drawer.refresh();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = card_scroll::threadCpuMs();
        session.spatial.setMode(Spatial::Mode::tour);
        drawer.refresh();
        QApplication::processEvents();
        drawer.render(&frame);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        switchTimes.push_back(ms);
        switchCpuTimes.push_back(card_scroll::threadCpuMs() - cpuStart);
        state.SetIterationTime(ms / 1e3);
    }
}

void tourGridOf1000Scrolls(benchmark::State &state)
{
    Session session;
    session.spatial.setTour(tourOf(1000));
    TourDrawerView page(session.spatial);
    page.resize(392, 560);
    page.show();
    QApplication::processEvents();
    auto *scroll = page.findChild<QScrollArea *>();
    QScrollBar &bar = *scroll->verticalScrollBar();
    const SectionGrid &grid = page.grid();
    const auto &firstRow = grid.placement().sections.front().rows.front();
    const int row = int(firstRow.second - firstRow.first);
    // Cells are made and dropped as the viewport moves: the most alive at once, counted after every frame.
    QObject::connect(&bar, &QScrollBar::valueChanged, &page,
                     [&grid] { mostCells = std::max(mostCells, grid.cellWidgetCount()); });
    for (auto _ : state) {
        card_scroll::timeScroll(page, bar, row, frameTimes, frameCpuTimes);
        state.SetIterationTime(card_scroll::percentile(frameTimes, 0.5) / 1e3);
    }
    state.counters["frames"] = double(frameTimes.size());
    state.counters["most cells"] = double(mostCells);
}

} // namespace

BENCHMARK(drawerSwitchToATourOf200)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(tourGridOf1000Scrolls)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return card_scroll::runOffscreen(argc, argv, [] {
        if (!switchTimes.empty()) {
            const double median = card_scroll::percentile(switchTimes, 0.5);
            std::printf("drawer switch to a tour of 200 stops: median %.2f ms (target %.0f ms; %.2f of the target), "
                        "main-thread CPU median %.2f ms\n",
                        median, switchBudgetMs, median / switchBudgetMs, card_scroll::percentile(switchCpuTimes, 0.5));
        }
        card_scroll::printFrameSummary("tour grid of 1000 stops, one row per frame", frameTimes, frameCpuTimes,
                                       frameBudgetMs);
        if (!frameTimes.empty())
            std::printf("at most %zu of 1000 cells built\n", mostCells);
    });
}
