#pragma once

#include "platform/asset/Asset.h"
#include "platform/asset/ModelFolder.h"

#include <string_view>
#include <vector>

namespace asset {

// Reads an MTL material library: the classic statements (Ka, Kd, Ks, Ke, Ns, Ni, d, Tr, illum), the
// physically based ones (Pr, Pm) and texture maps with their options. Texture files resolve in the
// model folder; missing or refused ones are left unset in `TextureMap::file` and added to warnings.
class MtlReader {
public:
    MtlReader(std::filesystem::path file, const ModelFolder &folder, std::vector<std::string> &warnings)
        : file_(std::move(file)), folder_(folder), warnings_(warnings)
    {
    }

    // Throws AssetError for a malformed statement.
    std::vector<Material> parse(std::string_view text);
    // Maps the file and parses it; throws AssetError when it cannot be read.
    std::vector<Material> read();

private:
    void statement(std::string_view keyword, const char *p, const char *end);
    // Applies one statement to a material; false for statements that are not used.
    bool apply(Material &material, std::string_view key, const char *p, const char *end);
    void color(Color &out, const char *p, const char *end);
    float scalar(const char *p, const char *end);
    void texture(TextureMap &map, const char *p, const char *end);
    [[noreturn]] void fail(const std::string &message) const;

    std::filesystem::path file_;
    const ModelFolder &folder_;
    std::vector<std::string> &warnings_;
    std::vector<Material> materials_;
    std::size_t line_ = 0;
};

} // namespace asset
