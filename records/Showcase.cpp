/*
 * Defines the JSON coding of the full showcase record and its create-or-update body.
 */
#include "records/Showcase.h"

#include "foundation/coding/JsonCoding.h"

namespace Showcase {

PELMOX_JSON_RECORD(Global, tour, micro, business, isSaved)

PELMOX_JSON_RECORD(CreateData, micro, businessID, tour)

} // namespace Showcase
