#include "session/SampleSearch.h"

#include "records/Curation.h"
#include "resources/samples/SampleRecord.h"

std::vector<SearchResult> searchSampleRecords(const QString &query)
{
    const std::optional<Curation::Global> feed = sampleRecord<Curation::Global>(QStringLiteral("CurationResponse"));
    if (!feed || query.isEmpty())
        return {};
    const auto matches = [&query](const std::string &name) {
        return QString::fromStdString(name).contains(query, Qt::CaseInsensitive);
    };
    std::vector<SearchResult> hits;
    for (const Business::Micro &business : feed->businesses.value_or(std::vector<Business::Micro>{}))
        if (matches(business.displayName))
            hits.push_back({business});
    const std::vector<Showcase::Global> showcases = feed->showcases.value_or(std::vector<Showcase::Global>{});
    for (const Showcase::Global &showcase : showcases)
        if (matches(showcase.micro.title))
            hits.push_back({showcase.micro});
    for (const Showcase::Global &showcase : showcases)
        for (TourItem stop : showcase.tour)
            if (matches(stop.title)) {
                stop.showcase = showcase.micro;
                hits.push_back({std::move(stop)});
            }
    return hits;
}
