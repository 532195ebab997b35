#include "client-records/UrmMedia.h"

#include "OrvCore/UrmCore/JsonCoding.h"

namespace UrmMedia::Media {

PELMOX_JSON_RECORD(UploadData, bucketID, filename, totalBytes, mediaType)

} // namespace UrmMedia::Media
