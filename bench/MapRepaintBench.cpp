// Repainting a full 1280x800 map whose tiles are all in memory must stay well under a 60 Hz frame.
#include "platform/map/MapView.h"
#include "platform/map/TileLoader.h"
#include "tests/support/TileImages.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A map whose visible tiles were put in its disk cache beforehand, so they load into memory at once.
struct CachedMap {
    QTemporaryDir folder;
    std::unique_ptr<geo::MapView> view;
    std::vector<geo::MapViewport::VisibleTile> tiles;

    bool allTilesInMemory() const
    {
        return std::all_of(tiles.begin(), tiles.end(),
                           [this](const auto &tile) { return view->tiles().image(tile.key); });
    }

    explicit CachedMap(double zoom)
    {
        geo::MapSettings settings;
        settings.tileURLTemplate = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        const imaging::ImageCache disk(folder.path());
        geo::MapViewport viewport;
        viewport.setSize({1280, 800});
        viewport.setCenter({48.85, 2.35});
        viewport.setZoom(zoom);
        tiles = viewport.visibleTiles();
        for (const auto &tile : tiles)
            disk.store(settings.tileURL(tile.key), QByteArray::fromStdString(tilePNG(tile.key)));

        view = std::make_unique<geo::MapView>(new geo::TileLoader(settings, disk));
        view->resize(1280, 800);
        view->setCenter({48.85, 2.35});
        view->setZoom(zoom);
        view->addPin({{48.86, 2.34}, QStringLiteral("Pin"), {}, {}});
        view->setUserLocation(geo::Coordinate{48.85, 2.35});
        view->show();
    }
};

void repaint(benchmark::State &state, double zoom)
{
    CachedMap map(zoom);
    if (!map.allTilesInMemory())
        state.SkipWithError("tiles did not load from the disk cache");
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        map.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(repaint, wholeZoom, 12.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint, fractionalZoom, 12.3)->Unit(benchmark::kMillisecond);
