// A feed of large showcase cards repaints 50 fact views while it scrolls, each with up to five icon gauges of
// 16-point template icons. This compares painting their gauges from the cached icon rasters with rendering the
// icons' SVGs on every paint. Target: cached at least 10 times cheaper.
#include "records/ShowcaseMicro.h"
#include "widgets/IteratorView.h"
#include "ui-kit/TemplateArt.h"
#include "widgets/ShowcaseFactsView.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int views = 50;
constexpr int icon = ShowcaseFactsView::horizontalGaugeHeight;

std::vector<ShowcaseFact> facts()
{
    Showcase::Micro micro;
    micro.beds = 3;
    micro.baths = 2.5;
    micro.sqft = 2450;
    micro.floors = 2;
    micro.garages = 1;
    return ShowcaseFact::of(micro);
}

// The gauges of the fact views, drawn like IteratorView but rendering every icon from its SVG.
void paintFromSvg(QPainter &painter, const std::vector<ShowcaseFact> &gauges)
{
    for (int v = 0; v < views; ++v) {
        for (std::size_t g = 0; g < gauges.size(); ++g) {
            const ShowcaseFact &fact = gauges[g];
            const QPointF at(double(g) * 100, double(v) * icon);
            for (const QColor &color : {QColor(Qt::gray), QColor(0, 122, 255)}) {
                QImage row(fact.maxValue * icon, icon, QImage::Format_ARGB32_Premultiplied);
                row.fill(Qt::transparent);
                QPainter p(&row);
                for (int i = 0; i < fact.maxValue; ++i)
                    p.drawImage(i * icon, 0, template_art::image(fact.iconName, QSizeF(icon, icon), 1, color));
                p.end();
                painter.drawImage(at, row);
            }
        }
    }
}

void BM_FactGaugesCachedVsSvg(benchmark::State &state)
{
    const std::vector<ShowcaseFact> gauges = facts();
    std::vector<std::unique_ptr<IteratorView>> cachedViews;
    for (int v = 0; v < views; ++v)
        for (const ShowcaseFact &fact : gauges) {
            cachedViews.push_back(std::make_unique<IteratorView>(fact.value, fact.maxValue, fact.iconName));
            cachedViews.back()->resize(fact.maxValue * icon, icon);
        }
    QImage target(600, views * icon, QImage::Format_ARGB32_Premultiplied);
    double cachedTime = 0;
    double svgTime = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (std::size_t i = 0; i < cachedViews.size(); ++i) {
            const QPoint at(int(i % gauges.size()) * 100, int(i / gauges.size()) * icon);
            cachedViews[i]->render(&target, at, QRegion(), QWidget::DrawChildren);
        }
        cachedTime += double(timer.nsecsElapsed());
        timer.restart();
        QPainter painter(&target);
        paintFromSvg(painter, gauges);
        painter.end();
        svgTime += double(timer.nsecsElapsed());
        benchmark::DoNotOptimize(target.constBits());
    }
    const double n = double(state.iterations());
    state.counters["cached_ms"] = cachedTime / n / 1e6;
    state.counters["svg_ms"] = svgTime / n / 1e6;
    state.counters["ratio"] = svgTime / cachedTime;
    state.counters["target_ratio"] = 10;
}
BENCHMARK(BM_FactGaugesCachedVsSvg)->Unit(benchmark::kMillisecond);

} // namespace
