#include "scene/PelmoxMeta.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

TEST(ModelUnit, RawValuesAndScaleFactors)
{
    const std::tuple<ModelUnit, const char *, double> cases[] = {
        {ModelUnit::meters, "meters", 1.0},
        {ModelUnit::feet, "feet", 0.3048},
        {ModelUnit::inches, "inches", 0.0254},
        {ModelUnit::centimeters, "centimeters", 0.01},
    };
    for (const auto &[unit, raw, factor] : cases) {
        EXPECT_EQ(json_coding::encode(unit), raw);
        EXPECT_EQ(json_coding::caseNamed<ModelUnit>(raw), unit);
        EXPECT_EQ(scaleFactor(unit), factor) << raw;
    }
    for (const char *name : {"Meters", "ft", " feet", "inch", ""})
        EXPECT_FALSE(json_coding::caseNamed<ModelUnit>(name)) << name;
}

TEST(PelmoxMeta, JsonHoldsTheUnitThenTheOriginOffset)
{
    const PelmoxMeta meta{ModelUnit::feet, {0, 1.5, -2}};
    const std::string text = R"({"units":"feet","originOffset":{"x":0.0,"y":1.5,"z":-2.0}})";
    EXPECT_EQ(json_coding::encodeString(meta), text);
    EXPECT_EQ(json_coding::decode<PelmoxMeta>(text), meta);
    EXPECT_EQ(json_coding::decode<PelmoxMeta>(R"({"scale":2,"originOffset":{"x":0,"y":0,"z":0},"units":"inches"})"),
              (PelmoxMeta{ModelUnit::inches, {}}));

    for (const char *bad :
         {R"({"originOffset":{"x":0,"y":0,"z":0}})", R"({"units":"feet"})",
          R"({"units":"Feet","originOffset":{"x":0,"y":0,"z":0}})", R"({"units":"feet","originOffset":{"x":0,"y":0}})"})
        EXPECT_THROW(json_coding::decode<PelmoxMeta>(bad), std::exception) << bad;
}
