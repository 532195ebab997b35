/*
 * Turns the sample device into JSON and back, with one field list that names every member of the
 * record.
 */
#include "service/account/OrvAuthDeviceGlobalPreview.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(OrvAuthDeviceGlobalPreview, user, id, system, osVersion, pushToken, channels)

Json OrvAuthDeviceGlobalPreview::storedJson() const
{
    return json_coding::encode(*this);
}

OrvAuthDeviceGlobalPreview OrvAuthDeviceGlobalPreview::fromStoredJson(const Json &j)
{
    return j.get<OrvAuthDeviceGlobalPreview>();
}
