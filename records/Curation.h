#pragma once

#include "records/Announcement.h"
#include "records/BusinessMicro.h"
#include "records/Showcase.h"

#include "records/client/News.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <optional>
#include <vector>

// The home feed.
namespace Curation {

// Every field is optional; an absent list differs from an empty one.
struct Global {
    std::optional<std::vector<Announcement>> announcements{};
    std::optional<Showcase::Global> dailyShowcase{};
    std::optional<std::vector<News::Global>> news{};
    std::optional<std::vector<Showcase::Global>> showcases{};
    std::optional<std::vector<Business::Micro>> businesses{};
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, announcements, dailyShowcase, news, showcases, businesses)

// A feed read leniently, as the home screen shows it: every field and every list item is decoded on its own, and
// those that fail are left out and counted. Decoding fails only when the reply is not a JSON object.
struct Readable {
    Global feed;
    int unreadable = 0; // fields and list items left out
};
void from_json(const Json &j, Readable &value);

} // namespace Curation
