/*
 * Renders the asset to layer text, gathers the textures that text refers to, and stores both in
 * one archive; an error from the archive writer becomes an AssetError naming the file.
 */
#include "platform/asset/UsdzWriter.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/TexturePackage.h"
#include "platform/asset/UsdaWriter.h"

#include "platform/archive/ZipWriter.h"

namespace asset {

void UsdzWriter::write(const Asset &asset, const std::filesystem::path &file)
{
    TexturePackage textures("textures", true, ModelFolder(asset.source.parent_path()));
    // Must run before the entries are built: the locator adds each present texture to the package
    // while the text is being made.
    const std::string layer = UsdaWriter::text(
        asset, [&](const TextureMap &map) { return map.isPresent() ? textures.add(map.file) : std::string(); });
    // Writing chair.usdz gives a layer named chair.usda.
    std::filesystem::path layerName = file.filename();
    layerName.replace_extension(".usda");

    std::vector<archive::ZipWriter::StoredEntry> entries{
        {QString::fromStdString(layerName.string()), QByteArray::fromStdString(layer)}};
    for (const auto &[name, bytes] : textures.entries())
        entries.push_back({QString::fromStdString(name), bytes});
    const archive::ZipWriter writer(QString::fromStdString(file.string()), archive::ExistingDestination::replace);
    if (const auto error = writer.writeStored(entries, 64))
        throw AssetError(file, error->message.toStdString());
}

} // namespace asset
