#pragma once

#include "records/MediaType.h"

#include "OrvCore/UrmCore/JsonCodingFwd.h"
#include "OrvCore/UrmCore/RecordEquality.h"
#include "OrvCore/UrmCore/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

// Files stored by the service.
namespace Media {

// A stored file as anyone may see it.
struct Global {
    Uuid id{};
    std::string filename{};
    std::string mediaURL{};
    std::optional<std::int64_t> totalBytes{};
    MediaType mediaType = MediaType::data;
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, id, filename, mediaURL, totalBytes, mediaType)

// The answer to an upload-slot request: the stored file and where to PUT its bytes.
struct Personal {
    std::optional<std::string> putUploadRequestURL{};
    Global global{};
};
PELMOX_JSON_DECLARE(Personal)

// The body of an upload-slot request.
struct UploadData {
    std::string filename{};
    std::optional<std::int64_t> totalBytes{};
    std::optional<Uuid> businessID{};
    std::optional<Uuid> projectID{};
    MediaType mediaType = MediaType::data;
};
PELMOX_JSON_DECLARE(UploadData)

} // namespace Media
