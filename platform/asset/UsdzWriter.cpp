#include "platform/asset/UsdzWriter.h"

#include "platform/asset/FileAccess.h"
#include "platform/asset/StoredZip.h"
#include "platform/asset/TexturePackage.h"
#include "platform/asset/UsdaWriter.h"

namespace asset {

void UsdzWriter::write(const Asset &asset, const std::filesystem::path &file)
{
    TexturePackage textures("textures", true);
    const std::string layer = UsdaWriter::text(asset, [&](const TextureMap &map) {
        return map.isPresent() ? textures.add(map.file) : std::string();
    });
    std::filesystem::path layerName = file.filename();
    layerName.replace_extension(".usda");

    StoredZip zip;
    zip.add(layerName.string(), layer);
    for (const auto &[name, bytes] : textures.entries())
        zip.add(name, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    writeFileAtomically(file, zip.finish());
}

} // namespace asset
