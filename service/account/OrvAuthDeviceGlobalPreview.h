#pragma once

#include "service/account/CurrentDevice.h"
#include "service/account/OrvAuthUserPreview.h"

#include "records/client/OperatingSystem.h"

#include <vector>

// A sample registered device for previews.
struct OrvAuthDeviceGlobalPreview {
    OrvAuthUserPreview::AuthUserMicro user{};
    std::optional<Uuid> id{};
    OperatingSystem system{};
    std::string osVersion{};
    std::optional<std::string> pushToken{};
    std::vector<std::string> channels{};

    // The stored form of the current device is its JSON: it carries no dates.
    Json storedJson() const;
    static OrvAuthDeviceGlobalPreview fromStoredJson(const Json &j);
};
PELMOX_JSON_DECLARE(OrvAuthDeviceGlobalPreview)
PELMOX_RECORD_EQUALITY(OrvAuthDeviceGlobalPreview, user, id, system, osVersion, pushToken, channels)

static_assert(StorableDevice<OrvAuthDeviceGlobalPreview>);
