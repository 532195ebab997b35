/*
 * Converts the rig type to and from JSON, with caseName supplying the key in both directions:
 * encoding writes it as the sole member, and decoding probes the object for the name of each
 * listed type.
 */
#include "scene/PelmoxCameraType.h"

#include "foundation/coding/JsonCoding.h"

#include <array>
#include <optional>
#include <string>

namespace {

// from_json tries only the types listed here, so a new case has to be added both here and in
// caseName.
constexpr std::array<PelmoxCameraType, 3> allTypes{PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson,
                                                   PelmoxCameraType::thirdPersonOrthographic};

} // namespace

std::string_view caseName(PelmoxCameraType type)
{
    switch (type) {
    case PelmoxCameraType::firstPerson:
        return "firstPerson";
    case PelmoxCameraType::thirdPerson:
        return "thirdPerson";
    case PelmoxCameraType::thirdPersonOrthographic:
        return "thirdPersonOrthographic";
    }
    return {};
}

void to_json(Json &j, const PelmoxCameraType &type)
{
    j = Json::object();
    j[std::string(caseName(type))] = Json::object();
}

void from_json(const Json &j, PelmoxCameraType &type)
{
    if (!j.is_object())
        throw DecodingError("expected an object for PelmoxCameraType");
    // Counts the matches instead of stopping at the first: {} gives 0 and two case members give 2,
    // and both throw. Past the check, found holds a value.
    std::optional<PelmoxCameraType> found;
    int count = 0;
    for (const PelmoxCameraType candidate : allTypes) {
        if (j.contains(caseName(candidate))) {
            found = candidate;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError("Invalid number of keys found, expected one.");
    const std::string key(caseName(*found));
    if (!j.at(key).is_object())
        throw DecodingError("expected an object for \"" + key + "\"");
    type = *found;
}
