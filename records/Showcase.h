#pragma once

#include "records/BusinessMicro.h"
#include "records/ShowcaseMicro.h"
#include "records/TourItem.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <vector>

namespace Showcase {

// The full record the showcase screen loads: its tour, summary, owning business and whether the
// signed-in user saved it (absent when the service does not say).
struct Global {
    std::vector<TourItem> tour{};
    Micro micro{};
    Business::Micro business{};
    std::optional<bool> isSaved{};

    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, tour, micro, business, isSaved)

// The body with which the studio creates or updates a showcase.
struct CreateData {
    Micro micro{};
    Uuid businessID{};
    std::vector<TourItem> tour{};

    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(CreateData)
PELMOX_RECORD_EQUALITY(CreateData, micro, businessID, tour)

} // namespace Showcase
