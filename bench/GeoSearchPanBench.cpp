// Panning the geographic search with 200 thumbnail pins (pictures loaded) at 1280x800: each frame moves
// the map, keeps the pins near view and draws the whole view. Target: at most 16 ms per frame.
#include "RatioReporter.h"

#include "features/discovery/GeoSearchResultView.h"
#include "features/discovery/GeoSearchResultsView.h"
#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "platform/map/MapView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int pinCount = 200;
constexpr double frameTarget = 16; // ms
const geo::Coordinate centre{40.0, -111.0};
constexpr int zoom = 9;

// 200 showcases spread over the view, each with its own picture.
std::string nearbyReply(const TestService &service)
{
    std::string out = "[";
    for (int i = 0; i < pinCount; ++i) {
        const double lat = centre.latitude - 0.6 + 1.2 * (i % 20) / 19.0;
        const double lon = centre.longitude - 1.6 + 3.2 * (i / 20) / 9.0;
        char id[40];
        std::snprintf(id, sizeof id, "6B1D5A40-0000-4000-8000-%012d", i);
        out += std::string(i ? "," : "") + R"({"showcase":{"id":")" + id + R"(","title":"Loft","coordinates":")"
               + std::to_string(lat) + "," + std::to_string(lon) + R"(","imageURLs":[")"
               + service.baseURL().toStdString() + "/pictures/" + std::to_string(i) + R"(.png"],)"
               + R"("business":{"displayName":"H"},"length":1,"depth":1,"height":1,"published":true,"modelURL":"m"}})";
    }
    return out + "]";
}

struct PinnedMap {
    TestService service;
    QTemporaryDir folder;
    SettingsStore settings{folder.filePath(QStringLiteral("settings.json"))};
    MemorySecretStore secrets;
    ManualScheduler clock;
    std::unique_ptr<Network> network;
    std::unique_ptr<GeoSearchResultsView> view;

    PinnedMap()
    {
        qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
        // The tiles around the centre at the shown zoom and the one above, whose tiles stand in first.
        serveTilesAround(service, centre, zoom - 1, zoom, 4);
        for (int i = 0; i < pinCount; ++i) {
            TestService::Reply picture;
            picture.body = tilePNG({zoom, i, i});
            picture.headers.emplace("Content-Type", "image/png");
            service.on("GET", "/pictures/" + std::to_string(i) + ".png", picture);
        }
        service.on("GET", "/geo/search/40.0,-111.0", TestService::Reply::json(nearbyReply(service)));
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        network->setPositionSourceFactory([](QObject *) { return nullptr; });

        view = std::make_unique<GeoSearchResultsView>(*network, centre, testMapSettings(service), clock);
        view->resize(1280, 800);
        view->show();
        view->map().setZoom(zoom);
        clock.advance(GeoSearchResultsView::settleDelay);
    }

    bool ready()
    {
        return waitFor(
            [this] {
                if (view->pinCount() != std::size_t(pinCount))
                    return false;
                for (std::size_t i = 0; i < std::size_t(pinCount); ++i)
                    if (!view->pinAt(i)->hasPicture())
                        return false;
                return true;
            },
            60000);
    }
};

void BM_PanFrame(benchmark::State &state)
{
    PinnedMap map;
    if (!map.ready()) {
        state.SkipWithError("the pins or their pictures did not load");
        return;
    }
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    geo::MapView &mapView = map.view->map();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a quarter of the view, a few points per frame as a drag moves it.
        const double phase = std::sin(++step * 0.05);
        mapView.setCenter(mapView.coordinateAt(QPointF(640 + phase * 6, 400 + phase * 3)));
        map.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["pins"] = double(map.view->pinCount());
}

} // namespace

BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const double frame = reporter.time("BM_PanFrame"); frame > 0)
        std::printf("pan frame with %d pins: %.2f ms, %.2f x the 16 ms target (target: at most 1)\n", pinCount, frame,
                    frame / frameTarget);
    return 0;
}
