/*
 * Defines the JSON coding of the device update body's fields.
 */
#include "records/client/AuthDevicePut.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(AuthDevicePut, id, pushToken, system, osVersion, channels)
