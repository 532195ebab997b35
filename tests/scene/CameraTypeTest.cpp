#include "tests/support/StdoutCapture.h"

#include "scene/PelmoxCameraType.h"
#include "scene/PelmoxHDRCamera.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(PelmoxCameraTypeJson, EachCaseIsAnObjectWithOneEmptyMember)
{
    const std::pair<PelmoxCameraType, const char *> cases[] = {
        {PelmoxCameraType::firstPerson, R"({"firstPerson":{}})"},
        {PelmoxCameraType::thirdPerson, R"({"thirdPerson":{}})"},
        {PelmoxCameraType::thirdPersonOrthographic, R"({"thirdPersonOrthographic":{}})"},
    };
    for (const auto &[type, text] : cases) {
        EXPECT_EQ(json_coding::encodeString(type), text);
        EXPECT_EQ(json_coding::decode<PelmoxCameraType>(text), type) << text;
    }
}

TEST(PelmoxCameraTypeJson, DecodingTable)
{
    struct Case {
        const char *json;
        std::optional<PelmoxCameraType> type;
        const char *error;
    };
    const char *count = "Invalid number of keys found, expected one.";
    const Case cases[] = {
        {R"({"thirdPerson":{},"zoom":3})", PelmoxCameraType::thirdPerson, nullptr},
        {R"({"thirdPerson":{"distance":4,"pivot":[0,1]}})", PelmoxCameraType::thirdPerson, nullptr},
        {R"({"camera":{},"thirdPersonOrthographic":{}})", PelmoxCameraType::thirdPersonOrthographic, nullptr},
        {R"({})", std::nullopt, count},
        {R"({"firstPerson":{},"thirdPerson":{}})", std::nullopt, count},
        {R"({"ThirdPerson":{}})", std::nullopt, count},
        {R"({"firstPerson":null})", std::nullopt, R"(expected an object for "firstPerson")"},
        {R"({"firstPerson":1})", std::nullopt, R"(expected an object for "firstPerson")"},
        {R"("firstPerson")", std::nullopt, "expected an object for PelmoxCameraType"},
        {R"([{"firstPerson":{}}])", std::nullopt, "expected an object for PelmoxCameraType"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.type) {
            EXPECT_EQ(json_coding::decode<PelmoxCameraType>(c.json), *c.type);
            continue;
        }
        try {
            json_coding::decode<PelmoxCameraType>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(PelmoxHDRCamera, CarriesTheFixedLensSettingsAndLogsItsConstruction)
{
    StdoutCapture capture;
    const auto camera = PelmoxHDRCamera::make();
    EXPECT_EQ(capture.text(), "Init PelmoxHDRCamera\n");

    EXPECT_TRUE(camera->wantsHDR);
    EXPECT_TRUE(camera->wantsExposureAdaptation);
    EXPECT_EQ(camera->maximumExposure, 10);
    EXPECT_EQ(camera->minimumExposure, -10);
    EXPECT_DOUBLE_EQ(camera->exposureOffset.value(), 0.3);
    EXPECT_EQ(camera->exposureAdaptationBrighteningSpeedFactor, 6);
    EXPECT_EQ(camera->exposureAdaptationDarkeningSpeedFactor, 6);
    EXPECT_EQ(camera->screenSpaceAmbientOcclusionIntensity, 1);
    EXPECT_EQ(camera->screenSpaceAmbientOcclusionRadius, 1);
    EXPECT_DOUBLE_EQ(camera->screenSpaceAmbientOcclusionBias, 0.09);
    EXPECT_DOUBLE_EQ(camera->screenSpaceAmbientOcclusionDepthThreshold, 0.1);
    EXPECT_DOUBLE_EQ(camera->screenSpaceAmbientOcclusionNormalThreshold, 0.3);
    EXPECT_EQ(camera->bloomIntensity, 1);
    EXPECT_EQ(camera->bloomThreshold, 2);
    EXPECT_EQ(camera->bloomBlurRadius, 16);
    EXPECT_EQ(camera->fieldOfView.value(), 75);
    EXPECT_FALSE(camera->fieldOfView.isAnimating());
    EXPECT_EQ(camera->zNear, 0);
    EXPECT_GT(camera->effectiveZNear(), 0) << "a zero near plane is drawn with a small positive one";
    EXPECT_EQ(camera->zFar, 1000);
    EXPECT_DOUBLE_EQ(camera->saturation, 0.9);
    EXPECT_FALSE(camera->wantsDepthOfField);
    EXPECT_FALSE(camera->usesOrthographicProjection);
}
