/*
 * Re-indents JSON text with two spaces, keeping object keys in their original order, and yields
 * nothing for malformed input or a bare scalar.
 */
#include "foundation/coding/RecordUtilities.h"

#include <nlohmann/json.hpp>

std::optional<std::string> prettyPrintedJSON(std::string_view json)
{
    const auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_structured())
        return std::nullopt;
    try {
        return parsed.dump(2);
    } catch (const nlohmann::json::exception &) {
        return std::nullopt; // invalid UTF-8 inside strings
    }
}
