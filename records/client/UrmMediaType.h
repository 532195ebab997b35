#pragma once

// Kept for the media package's generic records; nothing in the program uses it yet.

#include "records/client/ServerEnumName.h"

#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>

namespace UrmMedia {

// The kind of a file in the media package's storage; travels as its case name.
enum class MediaType { image, pdf, audio, video, hls, data, zip, m4s };
PELMOX_JSON_ENUM(MediaType, {{MediaType::image, "image"},
                             {MediaType::pdf, "pdf"},
                             {MediaType::audio, "audio"},
                             {MediaType::video, "video"},
                             {MediaType::hls, "hls"},
                             {MediaType::data, "data"},
                             {MediaType::zip, "zip"},
                             {MediaType::m4s, "m4s"}})

// The content type under which a file of this kind is uploaded.
constexpr std::string_view contentType(MediaType type)
{
    switch (type) {
    case MediaType::image:
        return "image/jpeg";
    case MediaType::pdf:
        return "application/pdf";
    case MediaType::audio:
        return "audio/mpeg";
    case MediaType::video:
        return "video/mp4";
    case MediaType::hls:
        return "application/x-mpegURL";
    case MediaType::data:
        return "application/octet-stream";
    case MediaType::zip:
        return "application/zip";
    case MediaType::m4s:
        return "video/iso.segment";
    }
    return "application/octet-stream";
}

} // namespace UrmMedia

template <>
struct ServerEnumName<UrmMedia::MediaType> {
    static constexpr std::string_view value = "qmt_media_type_enum";
};
