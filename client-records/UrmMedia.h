#pragma once

#include "client-records/UrmMediaType.h"

#include "OrvCore/UrmCore/JsonCodingFwd.h"
#include "OrvCore/UrmCore/RecordEquality.h"
#include "OrvCore/UrmCore/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

// The media package's wire records of uploaded files.
namespace UrmMedia::Media {

// A file stored by the service.
struct Global {
    Uuid id{};
    std::string filename{};
    std::string mediaURL{};
    std::optional<std::int64_t> totalBytes{};
    MediaType mediaType = MediaType::data;
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, id, filename, mediaURL, totalBytes, mediaType)

// The owner's view of a file: the answer to an upload-slot request, with where to PUT its bytes.
struct Personal {
    std::optional<std::string> putUploadRequestURL{};
    Global global{};
};
PELMOX_JSON_DECLARE(Personal)

// The body of an upload-slot request.
struct UploadData {
    std::optional<std::string> bucketID{};
    std::string filename{};
    std::optional<std::int64_t> totalBytes{};
    MediaType mediaType = MediaType::data;
};
PELMOX_JSON_DECLARE(UploadData)

} // namespace UrmMedia::Media
