// Decoding the home feed and a showcase with a long tour, against a plain parse of the same bytes,
// so the cost of mapping JSON onto records stands out.
#include "records/Curation.h"
#include "records/Showcase.h"

#include "foundation/coding/JsonCoding.h"

#include <benchmark/benchmark.h>

namespace {

// Builds sample records, encodes them to JSON text, and times turning that text back into records
// against parsing it with nlohmann::json alone. The sample builders nest: a micro goes into a
// showcase with a tour, and showcases go into a feed. Each benchmark builds its own text before
// its timed loop starts, so building and encoding aren't measured. Ids are random, so a decode and
// its matching parse read documents of the same shape but with different ids.
Showcase::Micro sampleMicro(int n)
{
    Showcase::Micro micro;
    micro.id = Uuid::random();
    micro.title = "Showcase " + std::to_string(n);
    micro.description = "A two-storey loft above a converted print shop with oak floors and a steel stair.";
    micro.coordinates = "40.7651,-111.8997";
    micro.imageURLs = {"https://c/1.jpg", "https://c/2.jpg", "https://c/3.jpg"};
    micro.business = {.id = Uuid::random(),
                      .displayName = "Halden & Roe",
                      .websiteURL = "haldenroe.studio",
                      .profilePicURL = "https://c/logo.jpg",
                      .description = "Interior architecture studio.",
                      .legalName = "Halden & Roe Interiors LLC",
                      .address = "214 South 400 West\nSalt Lake City",
                      .coordinates = "40.7637,-111.9015"};
    micro.sqft = 1840;
    micro.beds = 2;
    micro.baths = 1.5;
    micro.length = 18.4;
    micro.depth = 11.2;
    micro.height = 6.1;
    micro.tags = std::vector<std::string>{"loft", "downtown"};
    micro.published = true;
    micro.modelURL = "https://c/model.pelmoxmodel";
    micro.createdDate = Timestamp::parseIso8601("2024-02-11T17:42:05Z");
    return micro;
}

Showcase::Global sampleShowcase(int n, int stops)
{
    Showcase::Global showcase{.micro = sampleMicro(n)};
    // Copied from the micro, so both levels of the record carry the same business id.
    showcase.business = showcase.micro.business;
    for (int i = 0; i < stops; ++i) {
        TourItem stop;
        stop.id = Uuid::random();
        // Each stop moves 0.1 along the first axis, so the last of 200 stops (i = 199) is at 19.9.
        stop.camPosition = {0.1 * i, 1.6, 5.2};
        stop.camOrientation = {0, 0.3826834, 0, 0.9238795};
        stop.camPov = 60;
        stop.title = "Stop " + std::to_string(i);
        stop.imageURL = "https://c/tour-" + std::to_string(i) + ".jpg";
        stop.exposureOffset = 0.3f;
        stop.sunAzimuth = 135.0f;
        stop.sunAltitude = 42.5f;
        stop.shadowOpacity = 0.6f;
        showcase.tour.push_back(std::move(stop));
    }
    return showcase;
}

std::string longTour()
{
    return json_coding::encodeString(sampleShowcase(0, 200));
}

std::string largeFeed()
{
    Curation::Global feed;
    feed.dailyShowcase = sampleShowcase(0, 8);
    // Both lists are optionals and start empty; they must hold a vector before the loop pushes
    // through them.
    feed.showcases.emplace();
    feed.businesses.emplace();
    for (int i = 0; i < 100; ++i) {
        feed.showcases->push_back(sampleShowcase(i, 8));
        // Reads the showcase just pushed, so entry i of both lists has the same business. With 8
        // stops each, the 100 showcases and the daily one hold 808 stops.
        feed.businesses->push_back(feed.showcases->back().business);
    }
    const Announcement card{.title = "News", .subtitle = "More", .markdown = "## Hello", .imageURL = "https://c/a.jpg"};
    feed.announcements = std::vector<Announcement>(10, card);
    return json_coding::encodeString(feed);
}

// Record appears in no parameter, so callers must name it. The decoded temporary dies within the
// iteration, so its destruction is timed too.
template <class Record>
void decodeRecord(benchmark::State &state, const std::string &text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(json_coding::decode<Record>(text));
    // Iterations times text size gives the throughput: 1,000 passes over 50,000 bytes count as
    // 50,000,000. The casts come first so the product is 64-bit.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void parseOnly(benchmark::State &state, const std::string &text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

static void DecodeShowcaseWith200Stops(benchmark::State &state)
{
    decodeRecord<Showcase::Global>(state, longTour());
}
static void ParseShowcaseWith200Stops(benchmark::State &state)
{
    parseOnly(state, longTour());
}
static void DecodeHomeFeed(benchmark::State &state)
{
    decodeRecord<Curation::Global>(state, largeFeed());
}
static void ParseHomeFeed(benchmark::State &state)
{
    parseOnly(state, largeFeed());
}
// Benchmarks run in registration order by default, so each decode is followed by its parse
// baseline.
BENCHMARK(DecodeShowcaseWith200Stops);
BENCHMARK(ParseShowcaseWith200Stops);
BENCHMARK(DecodeHomeFeed);
BENCHMARK(ParseHomeFeed);
