#pragma once

#include "foundation/coding/JsonCodingFwd.h"

// The kind of a catalogue item.
enum class AssetType { furniture, material, skybox };
PELMOX_JSON_ENUM(AssetType, {{AssetType::furniture, "furniture"},
                             {AssetType::material, "material"},
                             {AssetType::skybox, "skybox"}})
