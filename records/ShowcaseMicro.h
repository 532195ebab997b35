#pragma once

#include "records/BusinessMicro.h"

#include "records/moderation/ReportMetadata.h"
#include "records/moderation/ReportSchema.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The report kind of a showcase.
inline const ReportSchema showcasesReportSchema{"showcases"};

// A published 3D interior scene of a business.
namespace Showcase {

struct Global;
struct CreateData;

// The compact summary that search hits, tour stops and full records embed.
struct Micro {
    std::optional<Uuid> id{};
    std::string title{};
    std::optional<std::string> description{};
    std::optional<std::string> websiteURL{};
    // Latitude and longitude in decimal degrees joined by one comma ("40.5,-111.25").
    std::optional<std::string> coordinates{};
    std::vector<std::string> imageURLs{};
    Business::Micro business{};
    std::optional<double> sqft{};
    std::optional<std::int64_t> beds{};
    std::optional<double> baths{};
    std::optional<double> floors{};
    std::optional<std::int64_t> garages{};
    double length = 0;
    double depth = 0;
    double height = 0;
    std::optional<std::vector<std::string>> tags{};
    bool published = false;
    std::string modelURL{};
    std::optional<std::string> pdfURL{};
    std::optional<std::string> featuredImageURL{};
    std::optional<Timestamp> createdDate{};
    std::optional<Timestamp> editedDate{};

    // Reportable.
    ReportSchema schema() const { return showcasesReportSchema; }
    ReportMetadata metadata() const { return {title, featuredImageURL, business.displayName, createdDate}; }
};
PELMOX_JSON_DECLARE(Micro)
PELMOX_RECORD_EQUALITY(Micro, id, title, description, websiteURL, coordinates, imageURLs, business, sqft, beds, baths,
                       floors, garages, length, depth, height, tags, published, modelURL, pdfURL, featuredImageURL,
                       createdDate, editedDate)

} // namespace Showcase
