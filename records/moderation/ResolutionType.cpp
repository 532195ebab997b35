/*
 * Codes a resolution type as an object keyed by its case name. One table serves both directions:
 * caseName searches it by value for writing, resolutionTypeNamed by name for reading.
 */
#include "records/moderation/ResolutionType.h"

#include "foundation/coding/JsonCoding.h"

#include <array>
#include <utility>

namespace {

// A case without an entry here would be written under an empty key, which from_json does not
// recognise.
constexpr std::array<std::pair<ResolutionType, std::string_view>, 5> names{{
    {ResolutionType::noAction, "noAction"},
    {ResolutionType::contentRemoved, "contentRemoved"},
    {ResolutionType::contentHidden, "contentHidden"},
    {ResolutionType::userSuspended, "userSuspended"},
    {ResolutionType::userBanned, "userBanned"},
}};

} // namespace

std::string_view caseName(ResolutionType type)
{
    for (const auto &[value, name] : names)
        if (value == type)
            return name;
    return {};
}

std::optional<ResolutionType> resolutionTypeNamed(std::string_view name)
{
    for (const auto &[value, caseName] : names)
        if (caseName == name)
            return value;
    return std::nullopt;
}

void to_json(Json &j, const ResolutionType &value)
{
    j = Json::object();
    j[std::string(caseName(value))] = Json::object();
}

void from_json(const Json &j, ResolutionType &value)
{
    if (!j.is_object())
        throw DecodingError("expected an object for ResolutionType");
    std::optional<ResolutionType> found;
    int count = 0;
    for (const auto &[key, inner] : j.items()) {
        // Unknown keys are skipped before their value is looked at, so {"noAction":{},"note":1}
        // still decodes as noAction.
        const auto type = resolutionTypeNamed(key);
        if (!type)
            continue;
        if (!inner.is_object())
            throw DecodingError("expected an object under \"" + key + "\"");
        found = type;
        ++count;
    }
    // {"noAction":{},"userBanned":{}} counts 2 and fails, as {} does with 0. A count of 1
    // guarantees that found is set below.
    if (count != 1)
        throw DecodingError("Invalid number of keys found, expected one.");
    value = *found;
}
