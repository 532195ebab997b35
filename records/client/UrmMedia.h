#pragma once

// Kept for the media package's generic records; nothing in the program uses it yet.

#include "records/client/StoredMedia.h"
#include "records/client/UrmMediaType.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

// The media package's wire records of uploaded files.
namespace UrmMedia::Media {

using Global = stored_media::Global<MediaType>;
using Personal = stored_media::Personal<MediaType>;

// The body of an upload-slot request.
struct UploadData {
    std::optional<std::string> bucketID{};
    std::string filename{};
    std::optional<std::int64_t> totalBytes{};
    MediaType mediaType = MediaType::data;
};
PELMOX_JSON_DECLARE(UploadData)

} // namespace UrmMedia::Media
