#include "session/CoordinateString.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace {

std::optional<geo::Coordinate> parsed(std::string_view text)
{
    return positionOf(std::string(text));
}

} // namespace

TEST(CoordinateString, ParsingTable)
{
    const struct {
        std::string_view text;
        std::optional<geo::Coordinate> coordinate;
    } cases[] = {
        {"40.5,-111.25", geo::Coordinate{40.5, -111.25}},
        {"40.5,-111.25,12", geo::Coordinate{40.5, -111.25}},
        {"90,180", geo::Coordinate{90, 180}},
        {"-90,-180", geo::Coordinate{-90, -180}},
        {"95,20", std::nullopt},
        {"45,200", std::nullopt},
        {"-90.000001,0", std::nullopt},
        {"0,-180.5", std::nullopt},
        {"nan,0", std::nullopt},
        {"0,inf", std::nullopt},
        {"1e400,0", std::nullopt},
        {"+1e1,0x10", geo::Coordinate{10, 16}},
        {"40.5", std::nullopt},
        {"", std::nullopt},
        {"40.5, -111.25", std::nullopt},
        {" 40.5,1", std::nullopt},
        {"40.5\n,1", std::nullopt},
        {",5", std::nullopt},
        {"40.5,", std::nullopt},
        {"40,5x", std::nullopt},
        {"40,5 ", std::nullopt},
        {std::string_view("40\0,5", 5), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parsed(c.text), c.coordinate);
    }
    EXPECT_EQ(positionOf(std::nullopt), std::nullopt);
}

TEST(CoordinateString, FailureDescriptionNamesTheInput)
{
    for (const std::string text : {"", "40.5", "north,east", "91,0"}) {
        try {
            parseCoordinateString(text);
            ADD_FAILURE() << text;
        } catch (const DecodingError &error) {
            EXPECT_EQ(std::string(error.what()), "Could not convert string to CLLocationCoordinate2D for " + text);
        }
    }
}

TEST(CoordinateString, IndependentOfTheLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    EXPECT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "scripts/install-deps generates this locale";
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(parsed("40.5,-111.25"), (geo::Coordinate{40.5, -111.25}));
    EXPECT_EQ(coordinateString({40.5, -111.25}), "40.5,-111.25");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(CoordinateString, ShortestDecimalForms)
{
    const std::pair<double, const char *> cases[] = {
        {40.0, "40.0"},
        {0.0001, "0.0001"},
        {-111.25, "-111.25"},
        {0.1, "0.1"},
        {1e-05, "1e-05"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {123456.789, "123456.789"},
        {1e16, "1e+16"},
        {40.7637, "40.7637"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(shortestDecimal(value), text);
        EXPECT_EQ(std::strtod(text, nullptr), value);
    }
    const geo::Coordinate home{40.7637, -111.9015};
    EXPECT_EQ(coordinateString(home), "40.7637,-111.9015");
    EXPECT_EQ(parseCoordinateString(coordinateString(home)), home);
}
