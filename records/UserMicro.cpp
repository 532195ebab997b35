#include "records/UserMicro.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(User::Micro, id, username, profilePicURL, firstName, lastName, name, websiteURL, createdDate)
