/*
 * Checks the normal map filter pixel by pixel on 8 × 8 images whose slopes can be worked out by
 * hand, then its treatment of alpha, size and null images, and its lookup by name. A KernelCase
 * pairs a function that paints the source with one that gives the expected red and green at each
 * pixel. Red follows horizontal changes in luma, green vertical ones, and 128 stands for no slope.
 */
#include "platform/image/CustomFiltersVendor.h"
#include "platform/image/NormalMap.h"

#include <gtest/gtest.h>

#include <functional>

using imaging::CustomFiltersVendor;
using imaging::NormalMap;

namespace {

constexpr int side = 8;

QImage paint(const std::function<QRgb(int x, int y)> &colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(side, side, format);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

struct Expected {
    int red; // -1: not checked
    int green;
};

struct KernelCase {
    const char *name;
    std::function<QRgb(int, int)> colour;
    std::function<Expected(int x, int y)> expected;
};

// gtest finds this overload through the argument's namespace and names the case with it in failure
// messages, instead of dumping the struct's bytes.
void PrintTo(const KernelCase &c, std::ostream *out)
{
    *out << c.name;
}

class NormalMapKernel : public testing::TestWithParam<KernelCase> {};

TEST_P(NormalMapKernel, WritesTheLumaSlopes)
{
    const KernelCase &c = GetParam();
    const QImage map = NormalMap::fromImage(paint(c.colour));
    ASSERT_EQ(map.size(), QSize(side, side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = map.pixel(x, y);
            const Expected want = c.expected(x, y);
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // A difference of 1 allows for rounding; blue and alpha have to be exact.
            EXPECT_NEAR(qRed(pixel), want.red, 1);
            EXPECT_NEAR(qGreen(pixel), want.green, 1);
            EXPECT_EQ(qBlue(pixel), 255);
            EXPECT_EQ(qAlpha(pixel), 255);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalMapKernel,
    testing::Values(KernelCase{"uniform", [](int, int) { return qRgb(90, 140, 30); },
                               [](int, int) {
                                   return Expected{128, 128};
                               }},
                    KernelCase{"left white, right black",
                               [](int x, int) { return x < side / 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); },
                               [](int x, int) {
                                   // The step lies between columns 3 and 4 (side / 2 = 4), and
                                   // both of them see it. Luma falling to the right gives 255; the
                                   // mirrored case below gives 0. Columns 0 and 7 stay at 128, so
                                   // the image border does not count as a step.
                                   return Expected{x == 3 || x == 4 ? 255 : 128, 128};
                               }},
                    KernelCase{"left black, right white",
                               [](int x, int) { return x < side / 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); },
                               [](int x, int) {
                                   return Expected{x == 3 || x == 4 ? 0 : 128, 128};
                               }},
                    KernelCase{"top white, bottom black",
                               [](int, int y) { return y < side / 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); },
                               [](int, int y) {
                                   // The vertical sign is the other way round: luma falling
                                   // downwards gives 0 in green, where falling to the right gives
                                   // 255 in red.
                                   return Expected{128, y == 3 || y == 4 ? 0 : 128};
                               }},
                    // A pure red column beside grey columns of the same luma (0.2126 x 255 = 54).
                    KernelCase{"equal-luma neighbours",
                               [](int x, int) { return x % 2 ? qRgb(255, 0, 0) : qRgb(54, 54, 54); },
                               [](int, int) {
                                   return Expected{128, 128};
                               }}),
    [](const testing::TestParamInfo<KernelCase> &info) {
        // gtest takes only letters, digits and underscores in these names, so "top white, bottom
        // black" becomes top_white__bottom_black.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(NormalMap, FlattensAlphaOntoWhiteAndKeepsTheSize)
{
    // A transparent left half reads as white, so the step to the black right half shows as in the
    // opaque image.
    const QImage translucent = paint([](int x, int) { return x < side / 2 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255); },
                                     QImage::Format_ARGB32);
    const QImage map = NormalMap::fromImage(translucent);
    // Both halves are black in colour, so without the white backing there would be no step and
    // column 3 would read 128. Column 1 is too far from the step to see it.
    EXPECT_NEAR(qRed(map.pixel(3, 2)), 255, 1);
    EXPECT_NEAR(qRed(map.pixel(1, 2)), 128, 1);

    // QImage pads rows to 4 bytes, so at one byte per pixel a row of 317 pixels takes 320 bytes.
    // The pixels are never filled, which is why only the size is compared.
    const QImage wide = NormalMap::fromImage(QImage(317, 3, QImage::Format_Grayscale8));
    EXPECT_EQ(wide.size(), QSize(317, 3));
    EXPECT_TRUE(NormalMap::fromImage(QImage()).isNull());
}

TEST(CustomFiltersVendor, HandsOutTheNormalMapByItsExactName)
{
    EXPECT_EQ(CustomFiltersVendor::filterWithName(u"NormalMap"), &NormalMap::fromImage);
    for (const char16_t *other : {u"normalmap", u"NORMALMAP", u"Normal Map", u"NormalMap ", u""})
        EXPECT_EQ(CustomFiltersVendor::filterWithName(other), nullptr);
}

} // namespace
