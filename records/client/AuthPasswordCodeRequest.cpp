/*
 * Defines the JSON coding of the one-field password code request.
 */
#include "records/client/AuthPasswordCodeRequest.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(AuthPasswordCodeRequest, email)
