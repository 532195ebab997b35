/*
 * Defines the JSON coding that the announcement record's header declares.
 */
#include "records/Announcement.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(Announcement, id, title, subtitle, markdown, createdDate, imageURL, linkURL)
