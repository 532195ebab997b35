#pragma once

#include "records/MediaType.h"

#include "records/client/StoredMedia.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Uuid.h"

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
