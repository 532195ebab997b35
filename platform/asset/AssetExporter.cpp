/*
 * Picks a writer by file extension and hands it the asset. The query and the export share one
 * lookup, so they agree on the supported formats.
 */
#include "platform/asset/AssetExporter.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ObjWriter.h"
#include "platform/asset/UsdaWriter.h"
#include "platform/asset/UsdzWriter.h"

#include <algorithm>
#include <string>

namespace asset {

namespace {

using Writer = void (*)(const Asset &, const std::filesystem::path &);

Writer writerFor(std::string_view extension)
{
    std::string key(extension);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (key == "obj")
        return ObjWriter::write;
    if (key == "usda")
        return UsdaWriter::write;
    if (key == "usdz")
        return UsdzWriter::write;
    return nullptr;
}

} // namespace

bool AssetExporter::canExport(std::string_view extension)
{
    return writerFor(extension) != nullptr;
}

void AssetExporter::exportAsset(const Asset &asset, const std::filesystem::path &file)
{
    const std::string extension = file.extension().string();
    // extension() includes the dot, so ".OBJ" is passed on as "OBJ". The empty case is kept apart
    // because substr(1) would throw on it.
    const Writer writer = writerFor(extension.empty() ? extension : extension.substr(1));
    if (!writer)
        throw AssetError(file, "cannot export files of type \"" + extension + "\"");
    writer(asset, file);
}

} // namespace asset
