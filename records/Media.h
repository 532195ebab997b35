#pragma once

#include "records/MediaType.h"

#include "client-records/StoredMedia.h"

#include "OrvCore/UrmCore/JsonCodingFwd.h"
#include "OrvCore/UrmCore/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

// Files stored by the service.
namespace Media {

using Global = stored_media::Global<MediaType>;
using Personal = stored_media::Personal<MediaType>;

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
