// The waterfall grid places every item on each change of the collection or the grid's size, off the
// main thread: one pass over the items and a scan of the column heights per item. These measure a
// feed-sized collection up to a very long one, at phone-like and wide column counts.
#include "ui-kit/WaterfallLayout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::vector<waterfall::Element> elements(int count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> height(80, 420);
    std::vector<waterfall::Element> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        result.push_back({QStringLiteral("showcase-%1").arg(i), QSizeF(196, height(random))});
    return result;
}

void placement(benchmark::State &state)
{
    const auto items = elements(int(state.range(0)));
    const int columns = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(waterfall::calculateAlignmentGuides(columns, 8, true, items));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(placement)->ArgsProduct({{100, 1000, 10000, 100000}, {2, 6}})->Unit(benchmark::kMicrosecond);

namespace {

// The section grid places its cells on every width change and section update, on the main thread:
// 10,000 cells of three heights under two headers, at a 1280-point window's three columns.
void sectionPlacement(benchmark::State &state)
{
    std::vector<waterfall::SectionSizes> sections(2);
    sections[0].cellHeights = {200, 338, 338};
    sections[1].headerHeight = 66;
    sections[1].cellHeights.assign(std::size_t(state.range(0)), 438);
    for (auto _ : state)
        benchmark::DoNotOptimize(waterfall::placeSections(1154, 8, {360, 720}, sections));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(sectionPlacement)->Arg(10000)->Unit(benchmark::kMicrosecond);
