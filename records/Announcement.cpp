#include "records/Announcement.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(Announcement, id, title, subtitle, markdown, createdDate, imageURL, linkURL)
