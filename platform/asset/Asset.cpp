/*
 * Counts a mesh's triangles and flattens the node tree into a list.
 */
#include "platform/asset/Asset.h"

namespace asset {

std::size_t Mesh::triangleCount() const
{
    std::size_t count = 0;
    for (const Submesh &submesh : submeshes)
        count += submesh.indices.size() / 3;
    return count;
}

namespace {
void collect(const Node &node, std::vector<const Node *> &out)
{
    out.push_back(&node);
    for (const Node &child : node.children)
        collect(child, out);
}
} // namespace

// The pointers refer into `objects` and its child vectors, so adding or removing nodes can leave
// them dangling.
std::vector<const Node *> Asset::allNodes() const
{
    std::vector<const Node *> out;
    for (const Node &node : objects)
        collect(node, out);
    return out;
}

} // namespace asset
