#pragma once

#include "records/client/ServerEnumName.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"

#include <optional>
#include <string>

// The news articles the service sends inside the home feed. `News` itself has no fields; it encodes
// as an empty object and decodes from any JSON value.
struct News {
    // One article; `id` is the service's opaque text, not a UUID.
    struct Global {
        std::string id{};
        Timestamp publishDate{};
        std::string headline{};
        std::string source{};
        std::string url{};
        std::string summary{};
        std::optional<std::string> related{};
        std::optional<std::string> imageURL{};
        std::optional<std::string> lang{};
        std::optional<bool> hasPaywall{};
    };

    enum class NewsType { macro, micro };
};
PELMOX_JSON_EMPTY(News)

PELMOX_JSON_DECLARE(News::Global)
PELMOX_RECORD_EQUALITY(News::Global, id, publishDate, headline, source, url, summary, related, imageURL, lang,
                       hasPaywall)

PELMOX_JSON_ENUM(News::NewsType, {{News::NewsType::macro, "macro"}, {News::NewsType::micro, "micro"}})

template <>
struct ServerEnumName<News::NewsType> {
    static constexpr std::string_view value = "news_type_enum";
};
