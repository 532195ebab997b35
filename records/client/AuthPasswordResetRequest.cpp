/*
 * Defines the JSON coding of the password reset body's three fields.
 */
#include "records/client/AuthPasswordResetRequest.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(AuthPasswordResetRequest, email, code, newPassword)
