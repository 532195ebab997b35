#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string>

// Body of the request for a password-reset code.
struct AuthPasswordCodeRequest {
    std::string email{};
};
PELMOX_JSON_DECLARE(AuthPasswordCodeRequest)
