#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>

// One announcement card of the home feed; its Markdown body opens as a page, else its link.
struct Announcement {
    std::optional<Uuid> id{};
    std::string title{};
    std::string subtitle{};
    std::optional<std::string> markdown{};
    std::optional<Timestamp> createdDate{};
    std::string imageURL{};
    std::optional<std::string> linkURL{};
};
PELMOX_JSON_DECLARE(Announcement)
PELMOX_RECORD_EQUALITY(Announcement, id, title, subtitle, markdown, createdDate, imageURL, linkURL)
