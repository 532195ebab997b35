#pragma once

#include "records/UserMicro.h"

#include "records/client/OperatingSystem.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>
#include <vector>

// The service's record of a device registered for push notifications.
struct AuthDeviceGlobal {
    std::vector<std::string> channels{};
    std::optional<Uuid> id{};
    std::string osVersion{};
    std::optional<std::string> pushToken{};
    OperatingSystem system{};
    User::Micro user{};

    AuthDeviceGlobal() = default;
    // The account client's order: user, id, system, osVersion, pushToken, channels.
    AuthDeviceGlobal(User::Micro user, std::optional<Uuid> id, OperatingSystem system, std::string osVersion,
                     std::optional<std::string> pushToken, std::vector<std::string> channels);

    // The form of the "CurrentDevice" file: as the service's JSON, except that the user's creation
    // date is a number of seconds since 2001-01-01 00:00:00 UTC.
    Json storedJson() const;
    static AuthDeviceGlobal fromStoredJson(const Json &j);
};
PELMOX_JSON_DECLARE(AuthDeviceGlobal)
PELMOX_RECORD_EQUALITY(AuthDeviceGlobal, channels, id, osVersion, pushToken, system, user)
