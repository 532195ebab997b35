/*
 * Defines the JSON coding of UploadData, which the header only declares.
 */
#include "records/client/UrmMedia.h"

#include "foundation/coding/JsonCoding.h"

namespace UrmMedia::Media {

PELMOX_JSON_RECORD(UploadData, bucketID, filename, totalBytes, mediaType)

} // namespace UrmMedia::Media
