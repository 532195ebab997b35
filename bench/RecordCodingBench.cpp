// Decoding service replies runs on the main thread for every page and feed load.
#include "foundation/coding/JsonCoding.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <benchmark/benchmark.h>

namespace {
// The feed builder fills this by position, so a reordered member needs the same change there; both
// optionals are set in every card, so decoding never meets an absent value.
struct Card {
    Uuid id;
    std::string title;
    std::optional<std::string> description;
    Timestamp created;
    std::vector<std::string> tags;
    std::optional<double> size;
};
PELMOX_JSON_RECORD(Card, id, title, description, created, tags, size)

std::string feed(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Card c{Uuid::random(),
               "Showcase " + std::to_string(i),
               "A bright loft with a view.",
               *Timestamp::parseIso8601("2024-03-01T10:00:00Z"),
               {"loft", "city"},
               120.5};
        list.push_back(json_coding::encode(c));
    }
    return list.dump();
}
} // namespace

static void DecodeFeed(benchmark::State &state)
{
    // Built once before the loop, so random ids, encoding and dumping stay out of the timing.
    const std::string text = feed(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(json_coding::decode<std::vector<Card>>(text));
    // Counts the whole text once per iteration, which makes the 10-card and 200-card runs
    // comparable as bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(DecodeFeed)->Arg(10)->Arg(200);

static void ParseTimestamp(benchmark::State &state)
{
    // Unlike the feed's timestamps, this one has a fraction and an offset: it is 08:00:00.250 in
    // UTC.
    for (auto _ : state)
        benchmark::DoNotOptimize(Timestamp::parseIso8601("2024-03-01T10:00:00.250+02:00"));
}
BENCHMARK(ParseTimestamp);
