#include "client-records/AuthPasswordCodeRequest.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(AuthPasswordCodeRequest, email)
