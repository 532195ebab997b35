#include "platform/scene/render/DepthTiles.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace scene::render;
using scene::BoundingBox;

namespace {

// A light shining down and sideways (from +x, +y, +z) onto a square roof in the plane z = 2, x and y
// from -6 to 6, as a depth image of side × side texels holds it: the roof where the light sees it,
// cleared depth elsewhere.
class RoofDepths : public ::testing::Test {
protected:
    static constexpr int side = 128;
    static constexpr float roofZ = 2;
    static constexpr float roofHalfSide = 6;

    const glm::mat4 viewProjection = glm::ortho(-15.0f, 15.0f, -15.0f, 15.0f, 0.0f, 40.0f)
                                     * glm::lookAt(20.0f * glm::normalize(glm::vec3(1, 0.6f, 1.3f)), glm::vec3(0),
                                                   glm::vec3(0, 1, 0));

    std::vector<std::uint16_t> depths() const
    {
        const glm::mat4 toWorld = glm::inverse(viewProjection);
        std::vector<std::uint16_t> image(std::size_t(side) * side, 0xffff);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / float(side) * 2.0f - 1.0f;
                const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1, 1), farPoint = toWorld * glm::vec4(ndc, 1, 1);
                const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
                const float t = (roofZ - a.z) / (b.z - a.z); // the window depth, 0 to 1
                const glm::vec3 hit = a + t * (b - a);
                if (std::abs(hit.x) <= roofHalfSide && std::abs(hit.y) <= roofHalfSide)
                    image[std::size_t(y) * side + x] = std::uint16_t(std::lround(t * 65535.0f));
            }
        return image;
    }

    static BoundingBox box(const glm::vec3 &min, const glm::vec3 &max)
    {
        BoundingBox result;
        result.add(min);
        result.add(max);
        return result;
    }
};

} // namespace

TEST_F(RoofDepths, AnswersWhetherABoxLiesBehindWhatWasDrawnWhereverItShows)
{
    const struct {
        const char *box;
        BoundingBox bounds;
        bool hidden;
    } cases[] = {
        // Wherever the light meets the box, the roof lies before it; the box's nearest corner lies
        // nearer to the light than parts of the roof over its farther side, as seen by the light.
        {"under the roof", box({-2, -2, -1}, {2, 2, 1}), true},
        {"just under the roof", box({-2, -2, -1}, {2, 2, roofZ - 0.05f}), true},
        {"poking through the roof", box({-2, -2, -1}, {2, 2, roofZ + 0.2f}), false},
        {"under the roof's edge, seen past it", box({4, -2, -1}, {5.5f, 2, 1}), false},
        {"on top of the roof", box({-2, -2, roofZ + 0.5f}, {2, 2, roofZ + 1}), false},
        {"beside the roof", box({8, 8, -1}, {9, 9, 1}), false},
    };
    const DepthTiles::Rectangle whole{0, 0, side, side};
    const DepthTiles tiles(depths(), whole, side, viewProjection);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(tiles.hides(c.bounds), c.hidden);
    }
}

TEST_F(RoofDepths, ARectangleReadBackAnswersForTheBoxesItCovers)
{
    const BoundingBox under = box({-2, -2, -1}, {2, 2, 1}), edge = box({4, -2, -1}, {5.5f, 2, 1});
    const DepthTiles::Rectangle read =
        DepthTiles::cover(under, viewProjection, side).united(DepthTiles::cover(edge, viewProjection, side));
    ASSERT_FALSE(read.isEmpty());
    ASSERT_LT(read.width * read.height, side * side / 4);
    const std::vector<std::uint16_t> image = depths();
    std::vector<std::uint16_t> part;
    for (int y = read.y; y < read.y + read.height; ++y)
        part.insert(part.end(), image.begin() + std::ptrdiff_t(y) * side + read.x,
                    image.begin() + std::ptrdiff_t(y) * side + read.x + read.width);
    const DepthTiles tiles(std::move(part), read, side, viewProjection);
    EXPECT_TRUE(tiles.hides(under));
    EXPECT_FALSE(tiles.hides(edge));
}
