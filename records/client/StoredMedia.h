#pragma once

#include "foundation/coding/JsonCoding.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

// The wire records of a file stored by the service, for a storage's own enumeration of file kinds
// (one with a data case, the default).
namespace stored_media {

// A stored file as anyone may see it.
template <class Kind>
struct Global {
    Uuid id{};
    std::string filename{};
    std::string mediaURL{};
    std::optional<std::int64_t> totalBytes{};
    Kind mediaType = Kind::data;

    PELMOX_JSON_FRIEND_RECORD(Global, id, filename, mediaURL, totalBytes, mediaType)
    PELMOX_FRIEND_RECORD_EQUALITY(Global, id, filename, mediaURL, totalBytes, mediaType)
};

// The owner's view of a file, the answer to an upload-slot request: the stored file and where to PUT its bytes.
template <class Kind>
struct Personal {
    std::optional<std::string> putUploadRequestURL{};
    Global<Kind> global{};

    PELMOX_JSON_FRIEND_RECORD(Personal, putUploadRequestURL, global)
};

} // namespace stored_media
