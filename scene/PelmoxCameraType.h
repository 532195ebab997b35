#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>

// The three camera rigs. JSON: an object with one member naming the case, whose value is an
// object ({"thirdPerson":{}}).
enum class PelmoxCameraType { firstPerson, thirdPerson, thirdPersonOrthographic };

std::string_view caseName(PelmoxCameraType type);

void to_json(Json &j, const PelmoxCameraType &type);
// Members with other names are ignored; exactly one case member must be present and its value must
// be an object, whose content is ignored. Throws DecodingError otherwise.
void from_json(const Json &j, PelmoxCameraType &type);
