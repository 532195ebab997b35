/*
 * Declares the JSON body that describes one device; its id, push token and channels may be absent,
 * the system and its version not.
 */
#pragma once

#include "records/client/OperatingSystem.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>
#include <vector>

// Body of the device update call.
struct AuthDevicePut {
    std::optional<Uuid> id{};
    std::optional<std::string> pushToken{};
    OperatingSystem system{};
    std::string osVersion{};
    std::optional<std::vector<std::string>> channels{};
};
PELMOX_JSON_DECLARE(AuthDevicePut)
