#pragma once

#include "platform/scene/BoundingBox.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace scene::render {

// A square depth image of 16-bit depths drawn through a parallel projection, or a rectangle of it:
// tells whether a world box lies behind everything drawn wherever the box covers the image, so that
// nothing inside it can pass a less-than depth test there. The farthest depth of each tile answers
// for most of the image at once; texels answer where a tile is not behind the box.
class DepthTiles {
public:
    // Texels of the image, from the bottom left, as read back.
    struct Rectangle {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        bool isEmpty() const { return width <= 0 || height <= 0; }
        // The smallest rectangle holding both.
        Rectangle united(const Rectangle &other) const;
    };
    // Side of a tile, in texels.
    static constexpr int tileSide = 16;

    // The texels of the rectangle within the image of side × side texels (a part of the image, or
    // nothing, when the box reaches beyond it) through which a box is seen.
    static Rectangle cover(const BoundingBox &box, const glm::mat4 &viewProjection, int side);

    // The depths of the rectangle (rows from the bottom) of an image of side × side texels drawn
    // through viewProjection.
    DepthTiles(std::vector<std::uint16_t> depths, const Rectangle &rectangle, int side,
               const glm::mat4 &viewProjection);

    // Whether the box lies at or behind the depth drawn at every texel its projection touches (it
    // must lie within the rectangle where it touches the image). A surface inside it, drawn with its
    // depth pushed back by a polygon offset of at least one unit, then changes nothing.
    bool hides(const BoundingBox &box) const;

private:
    std::uint16_t depth(int x, int y) const
    {
        return depths_[std::size_t(y - rectangle_.y) * std::size_t(rectangle_.width) + std::size_t(x - rectangle_.x)];
    }

    std::vector<std::uint16_t> depths_;
    Rectangle rectangle_;
    int side_;
    glm::mat4 viewProjection_;
    int columns_;                         // tiles per row
    std::vector<std::uint16_t> farthest_; // per tile, rows from the bottom
};

} // namespace scene::render
