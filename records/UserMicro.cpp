/*
 * Defines the JSON coding of the user summary's eight fields.
 */
#include "records/UserMicro.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(User::Micro, id, username, profilePicURL, firstName, lastName, name, websiteURL, createdDate)
