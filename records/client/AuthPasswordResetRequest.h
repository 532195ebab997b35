#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string>

// Body of the password reset with the code the user received.
struct AuthPasswordResetRequest {
    std::string email{};
    std::string code{};
    std::string newPassword{};
};
PELMOX_JSON_DECLARE(AuthPasswordResetRequest)
