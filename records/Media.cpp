/*
 * Defines the JSON coding of the upload-slot request body.
 */
#include "records/Media.h"

#include "foundation/coding/JsonCoding.h"

namespace Media {

PELMOX_JSON_RECORD(UploadData, filename, totalBytes, businessID, projectID, mediaType)

} // namespace Media
