/*
 * Names the kinds of uploaded files, gives each a JSON name and maps it to a content type. The
 * mapping is `constexpr`, so it can also be evaluated at compile time.
 */
#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>

// The kind of an uploaded file.
enum class MediaType { profilePic, render, imageUpload, pdf, dwg, spatialModel, spatialAsset, spatialMaterial, data };
// These names are the JSON form and are independent of the content type: `render` is coded as
// "render" but uploaded as "image/jpeg".
PELMOX_JSON_ENUM(MediaType, {{MediaType::profilePic, "profilePic"},
                             {MediaType::render, "render"},
                             {MediaType::imageUpload, "imageUpload"},
                             {MediaType::pdf, "pdf"},
                             {MediaType::dwg, "dwg"},
                             {MediaType::spatialModel, "spatialModel"},
                             {MediaType::spatialAsset, "spatialAsset"},
                             {MediaType::spatialMaterial, "spatialMaterial"},
                             {MediaType::data, "data"}})

// The content type under which a file of this kind is uploaded.
constexpr std::string_view contentType(MediaType type)
{
    switch (type) {
    case MediaType::profilePic:
    case MediaType::render:
    case MediaType::imageUpload:
    // Materials are uploaded as a JPEG image, unlike the other two spatial kinds, which are zip
    // archives.
    case MediaType::spatialMaterial:
        return "image/jpeg";
    case MediaType::pdf:
        return "application/pdf";
    case MediaType::spatialModel:
    case MediaType::spatialAsset:
        return "application/zip";
    // Drawings share the generic binary type with plain data.
    case MediaType::dwg:
    case MediaType::data:
        return "application/octet-stream";
    }
    // Covers a value outside the enumeration, so the result is never empty.
    return "application/octet-stream";
}
