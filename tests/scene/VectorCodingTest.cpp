#include "scene/VectorCoding.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VectorJson, ComponentsAreWrittenInKeyOrderAndReadBack)
{
    const glm::vec3 v(1, 2, 3);
    EXPECT_EQ(json_coding::encodeString(v), R"({"x":1.0,"y":2.0,"z":3.0})");
    EXPECT_EQ(json_coding::decode<glm::vec3>(R"({"x":1.0,"y":2.0,"z":3.0})"), v);

    const glm::vec4 q(0.25f, -0.5f, 0, 1);
    EXPECT_EQ(json_coding::encodeString(q), R"({"x":0.25,"y":-0.5,"z":0.0,"w":1.0})");
    EXPECT_EQ(json_coding::decode<glm::vec4>(json_coding::encodeString(q)), q);

    EXPECT_EQ(json_coding::decode<glm::vec3>(R"({"z":3,"y":2,"x":1,"note":"ignored"})"), v)
        << "integers and any key order are read; other keys are ignored";
}

TEST(VectorJson, ComponentsAreReadInSinglePrecision)
{
    const glm::vec3 v = json_coding::decode<glm::vec3>(R"({"x":0.1,"y":0.30000000000000004,"z":1e-50})");
    EXPECT_EQ(v.x, 0.1f);
    EXPECT_NE(double(v.x), 0.1);
    EXPECT_EQ(v.y, 0.3f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(json_coding::encodeString(v), R"({"x":0.1,"y":0.3,"z":0.0})") << "written back in the shortest form";
}

TEST(VectorJson, DecodingErrors)
{
    const std::pair<const char *, const char *> vec3Cases[] = {
        {R"({"x":1,"y":2})", R"(missing key "z")"},
        {R"({"x":"1","y":2,"z":3})", R"(expected a number for "x")"},
        {R"({"x":1,"y":null,"z":3})", R"(null value for key "y")"},
        {R"({"x":1,"y":2,"z":1e39})", R"(number out of single-precision range for "z")"},
        {R"([1,2,3])", "expected an object for a 3-component vector"},
    };
    for (const auto &[json, error] : vec3Cases) {
        SCOPED_TRACE(json);
        try {
            json_coding::decode<glm::vec3>(json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
    try {
        json_coding::decode<glm::vec4>(R"({"x":1,"y":2,"z":3})");
        ADD_FAILURE() << "decoded a 3-component object as a 4-component vector";
    } catch (const DecodingError &e) {
        EXPECT_STREQ(e.what(), R"(missing key "w")");
    }
}

TEST(VectorJson, NonFiniteComponentsFailToEncode)
{
    EXPECT_THROW(json_coding::encode(glm::vec3(1, std::numeric_limits<float>::infinity(), 0)), EncodingError);
    EXPECT_THROW(json_coding::encode(glm::vec4(0, 0, 0, std::nanf(""))), EncodingError);
}
