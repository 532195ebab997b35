#pragma once

#include "platform/asset/Asset.h"
#include "platform/asset/AssetError.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace asset::testing {

inline std::filesystem::path fixture(const std::string &name)
{
    return std::filesystem::path(ASSET_FIXTURES_DIR) / name;
}

inline std::string readText(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const Node *child(const Node &node, const std::string &name)
{
    for (const Node &c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

using Triangle = std::array<std::array<float, 3>, 3>;

// The triangles of a mesh as position triples, ordered, so meshes can be compared whatever their vertex order.
inline std::multiset<Triangle> triangles(const Mesh &mesh)
{
    std::multiset<Triangle> out;
    for (const Submesh &s : mesh.submeshes)
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    t[k][a] = mesh.positions[s.indices[i + k]][a];
            out.insert(t);
        }
    return out;
}

inline bool hasWarning(const Asset &a, const std::string &part)
{
    for (const std::string &w : a.warnings)
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

// A malformed input and the error it must give.
struct Malformed {
    const char *text;
    std::size_t line;
    const char *message;
};

// Runs `read`, which must throw the case's AssetError; returns the error for further checks.
template <typename Read>
AssetError expectFailure(const Malformed &c, Read &&read)
{
    try {
        read(c.text);
    } catch (const AssetError &e) {
        EXPECT_EQ(e.line(), c.line) << c.text;
        EXPECT_EQ(e.message(), c.message) << c.text;
        return e;
    }
    ADD_FAILURE() << "no error for: " << c.text;
    return AssetError({}, "");
}

} // namespace asset::testing
