/*
 * Defines the JSON coding of the project's summary, full record and creation body.
 */
#include "records/Project.h"

#include "foundation/coding/JsonCoding.h"

namespace Project {

PELMOX_JSON_RECORD(Micro, id, business, title, createdDate, lastUpdated, coordinates, previewImageURL)

PELMOX_JSON_RECORD(Global, business, team, clients, media, micro)

PELMOX_JSON_RECORD(CreateData, businessID, micro)

} // namespace Project
