// Fuzz target of the OBJ and MTL readers: any input either reads or fails with AssetError.
#include "platform/asset/AssetError.h"
#include "platform/asset/ModelFolder.h"
#include "platform/asset/MtlReader.h"
#include "platform/asset/ObjReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the reader, so one corpus covers both.
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    try {
        if (data[0] & 1) {
            std::vector<std::string> warnings;
            const asset::ModelFolder folder("/nonexistent");
            asset::MtlReader("/nonexistent/input.mtl", folder, warnings).parse(text);
        } else {
            asset::ObjReader::parse(text, "/nonexistent/input.obj");
        }
    } catch (const asset::AssetError &) {
    }
    return 0;
}
