#include "client-records/AuthDevicePut.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(AuthDevicePut, id, pushToken, system, osVersion, channels)
