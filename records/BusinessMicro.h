#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>
#include <string_view>

namespace Business {

// A business's public summary. Equality and hashing go through its JSON bytes (rawValue), encoded
// afresh on every call.
struct Micro {
    std::optional<Uuid> id{};
    std::string displayName{};
    std::optional<std::string> websiteURL{};
    std::optional<std::string> profilePicURL{};
    std::optional<std::string> description{};
    std::optional<std::string> legalName{};
    std::optional<std::string> address{};
    // Latitude and longitude in decimal degrees joined by one comma, without blanks ("40.5,-111.25").
    std::optional<std::string> coordinates{};

    // The compact JSON text of the record; empty when it cannot be encoded.
    std::string rawValue() const;
    // The record read from its JSON text; absent on any failure, which is not reported.
    static std::optional<Micro> fromRawValue(std::string_view bytes);
};
PELMOX_JSON_DECLARE(Micro)

inline bool operator==(const Micro &a, const Micro &b)
{
    return a.rawValue() == b.rawValue();
}
inline void hashInto(record_equality::Hasher &h, const Micro &value)
{
    h.text(value.rawValue());
}

} // namespace Business
