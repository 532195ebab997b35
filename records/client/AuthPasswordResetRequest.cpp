#include "client-records/AuthPasswordResetRequest.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(AuthPasswordResetRequest, email, code, newPassword)
