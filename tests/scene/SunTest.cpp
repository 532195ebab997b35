/*
 * Checks the sun from the astronomy through to the scene node. The SolarPosition tests compare
 * computed angles with known figures and probe awkward places such as the point where the sun is
 * overhead. The SunTest cases feed times or angles to the node and read back its pivot, its light
 * and its animation on a clock moved by hand, and the last test covers the JSON forms.
 * SolarPosition works in degrees while Sun stores radians.
 */
#include "scene/SolarPosition.h"
#include "scene/Sun.h"
#include "scene/SunGeoPosition.h"

#include "../platform/scene/SceneTesting.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"

#include "foundation/coding/JsonCoding.h"


#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Angles are in degrees, with west longitudes and south latitudes negative. Azimuth runs clockwise
// from north, so 180 is due south.
struct Figures {
    const char *what;
    QDateTime time;
    double latitude;
    double longitude;
    double altitude;
    double azimuth;
};

TEST(SolarPosition, MatchesTheAlmanacFigures)
{
    // At J2000 noon the sun is over 23.03° south and 0.825° east. From the equator at Greenwich it
    // therefore stands near 90 - 23.03 = 66.97° high and slightly east of south, which is an
    // azimuth just under 180.
    const Figures cases[] = {
        {"J2000 noon on the equator at Greenwich", utc(2000, 1, 1, 12, 0), 0, 0, 66.9526, 178.0599},
        {"midsummer noon at Greenwich", utc(2021, 6, 21, 12, 0), 51.4769, 0, 61.9562, 179.0926},
    };
    for (const Figures &c : cases) {
        SCOPED_TRACE(c.what);
        const SolarPosition position = solarPosition(c.time, c.latitude, c.longitude);
        EXPECT_NEAR(position.altitude, c.altitude, 1e-4);
        ASSERT_TRUE(position.azimuth);
        EXPECT_NEAR(*position.azimuth, c.azimuth, 1e-4);
    }
}

TEST(SolarPosition, AgreesWithTheSkyElsewhere)
{
    // Near local solar noon the sun stands 90° - |latitude - declination| high, due south in the
    // northern summer and due north in the southern one (declination ±23.44° at the solstices).
    const Figures cases[] = {
        {"west of Greenwich: New York, June solstice", utc(2021, 6, 21, 17, 0), 40.71, -74.01, 72.73, 180},
        {"southern hemisphere: Sydney, December solstice", utc(2021, 12, 21, 2, 0), -33.87, 151.21, 79.57, 360},
    };
    // For New York the rule gives 90 - (40.71 - 23.44) = 72.73, for Sydney 90 - (33.87 - 23.44) =
    // 79.57.
    for (const Figures &c : cases) {
        SCOPED_TRACE(c.what);
        const SolarPosition position = solarPosition(c.time, c.latitude, c.longitude);
        EXPECT_NEAR(position.altitude, c.altitude, 0.5);
        ASSERT_TRUE(position.azimuth);
        // Loose because the azimuth changes quickly near noon under a high sun. The values are
        // compared as plain numbers, so for Sydney 355 passes but 5 would not, although both are
        // close to north.
        EXPECT_NEAR(*position.azimuth, c.azimuth, 10);
    }
    // At midnight in London in December the sun is far below the horizon.
    EXPECT_LT(solarPosition(utc(2021, 12, 21, 0, 0), 51.5, 0).altitude, -50);
}

TEST(SolarPosition, SecondsMoveOnlyTheDayCount)
{
    const SolarPosition whole = solarPosition(utc(2021, 6, 21, 12, 0), 51.4769, 0);
    const SolarPosition seconds = solarPosition(utc(2021, 6, 21, 12, 0, 59), 51.4769, 0);
    const SolarPosition nextMinute = solarPosition(utc(2021, 6, 21, 12, 1), 51.4769, 0);
    // 59 s change the day count by 0.0007 days only; a whole minute turns the hour angle by 0.25°.
    EXPECT_NEAR(*seconds.azimuth, *whole.azimuth, 0.01);
    // Compared exactly, because a shift this small is what shows that the seconds are not dropped
    // altogether.
    EXPECT_NE(*seconds.azimuth, *whole.azimuth);
    EXPECT_GT(std::abs(*nextMinute.azimuth - *whole.azimuth), 0.2);
}

TEST(SolarPosition, NeverGivesNaNAroundTheSubsolarPoint)
{
    // J2000 noon: declination -23.0334°, the sun over longitude 0.825° east.
    const QDateTime time = utc(2000, 1, 1, 12, 0);
    // The grid has 101 by 101 points and reaches 0.1° to each side of the subsolar point. Close to
    // the zenith rounding can push a sine or cosine just past 1, where the inverse function gives
    // NaN.
    double highest = -90;
    for (int i = -50; i <= 50; ++i) {
        for (int k = -50; k <= 50; ++k) {
            const double latitude = -23.0334 + i * 0.002;
            const double longitude = 0.825 + k * 0.002;
            const SolarPosition position = solarPosition(time, latitude, longitude);
            ASSERT_FALSE(std::isnan(position.altitude)) << latitude << ", " << longitude;
            ASSERT_LE(position.altitude, 90);
            // Straight overhead there is no direction, so the azimuth may be missing. When present
            // it has to lie in [0, 360), so due north is 0 and not 360.
            if (position.azimuth) {
                ASSERT_FALSE(std::isnan(*position.azimuth)) << latitude << ", " << longitude;
                ASSERT_GE(*position.azimuth, 0);
                ASSERT_LT(*position.azimuth, 360);
            }
            highest = std::max(highest, position.altitude);
        }
    }
    // Without this the loop could pass on a grid that missed the overhead point.
    EXPECT_GT(highest, 89.8);
}

class SunTest : public SceneClockTest {};

TEST_F(SunTest, StartsAtTheDefaultAnglesWithItsLight)
{
    const auto sun = Sun::make();
    EXPECT_EQ(sun->name(), "pelmoxSun");
    EXPECT_EQ(sun->opacity(), 0);
    const SunProperties properties = sun->properties();
    // 5.497787 rad is 315° and the altitude of 0.349066 rad is 20°.
    EXPECT_NEAR(*properties.azimuth, 5.497787, 1e-5);
    EXPECT_NEAR(*properties.altitude, 0.349066, 1e-5);
    EXPECT_EQ(*properties.intensity, 1.0f);
    EXPECT_FLOAT_EQ(*properties.shadowOpacity, 0.78f);

    ASSERT_EQ(sun->children().size(), 1u);
    const auto &lightNode = sun->sunLightNode();
    EXPECT_EQ(lightNode->parent(), sun);
    // The light hangs 1000 out on the pivot's z axis, so turning the pivot alone swings it round
    // the origin.
    EXPECT_TRUE(near3(lightNode->position(), {0, 0, 1000}));
    const scene::Light &light = *lightNode->light();
    EXPECT_EQ(light.name, "sunLight");
    EXPECT_EQ(light.type, scene::Light::Type::directional);
    EXPECT_TRUE(light.castsShadow);
    EXPECT_EQ(light.shadowCascadeCount, 2);
    EXPECT_FALSE(light.automaticallyAdjustsShadowProjection);
    EXPECT_EQ(light.shadowMapSize, glm::ivec2(8000, 8000));
    EXPECT_FLOAT_EQ(light.shadowColor.a, 0.78f);
}

TEST_F(SunTest, PositionSunStoresRadiansAndTurnsThePivotOverFourTenths)
{
    const auto sun = Sun::make();
    clock->advance(1);
    const glm::quat before = sun->presentedOrientation();
    sun->positionSun(utc(2021, 6, 21, 12, 0), 51.4769, 0);
    // These are the 179.0926° and 61.9562° of the almanac test in radians. The pivot's y angle is
    // pi minus the azimuth, about 3.1416 - 3.1258 = 0.0158, and its x angle is minus the altitude,
    // which lifts a light on the z axis above the horizon.
    EXPECT_NEAR(*sun->azimuth(), 3.12576, 1e-5);
    EXPECT_NEAR(*sun->altitude(), 1.08134, 1e-5);
    EXPECT_NEAR(sun->eulerAngles().y, 0.01584, 1e-5);
    EXPECT_NEAR(sun->eulerAngles().x, -1.08134, 1e-5);

    // orientation() has its final value at once, while presentedOrientation() follows the clock:
    // unchanged at 0 s, under way at 0.2 s and arrived at 0.4 s.
    EXPECT_TRUE(sameRotation(sun->presentedOrientation(), before));
    clock->advance(0.2);
    EXPECT_FALSE(sameRotation(sun->presentedOrientation(), before));
    EXPECT_FALSE(sameRotation(sun->presentedOrientation(), sun->orientation()));
    clock->advance(0.2);
    EXPECT_TRUE(sameRotation(sun->presentedOrientation(), sun->orientation()));

    // The light stays 1000 out and shines at the origin.
    const glm::vec3 lightPosition = sun->sunLightNode()->worldPosition();
    EXPECT_NEAR(glm::length(lightPosition), 1000, 1e-2);
    const glm::vec3 shining = sun->sunLightNode()->worldOrientation() * glm::vec3(0, 0, -1);
    EXPECT_TRUE(near3(shining, -glm::normalize(lightPosition)));
    EXPECT_GT(lightPosition.y, 0); // above the horizon at noon
}

TEST_F(SunTest, AtTheZenithTheAzimuthStays)
{
    const auto sun = Sun::make();
    // Moves the azimuth off its default of 5.4978 first, so that a kept azimuth can be told from a
    // reset one.
    sun->positionSun(utc(2021, 6, 21, 12, 0), 51.4769, 0);
    sun->place(SolarPosition{90, std::nullopt});
    EXPECT_NEAR(*sun->azimuth(), 3.12576, 1e-5);
    EXPECT_NEAR(*sun->altitude(), std::numbers::pi / 2, 1e-6);
}

TEST_F(SunTest, PropertiesApplyOnlyWhatIsPresent)
{
    const auto sun = Sun::make();
    const SunProperties before = sun->properties();

    sun->setProperties(SunProperties{.shadowOpacity = 0.5f});
    EXPECT_EQ(sun->properties().azimuth, before.azimuth);
    EXPECT_EQ(sun->properties().altitude, before.altitude);
    EXPECT_EQ(sun->shadowOpacity(), 0.5f);
    EXPECT_EQ(sun->sunLightNode()->light()->shadowColor, glm::vec4(0, 0, 0, 0.5f));

    sun->setProperties(SunProperties{.intensity = 40});
    EXPECT_EQ(sun->sunLightNode()->light()->intensity.value(), 40.0f);
    EXPECT_EQ(sun->properties().intensity, 40.0f);

    sun->setProperties(SunProperties{.azimuth = 1.0f, .altitude = 0.5f, .shadowRadius = 6});
    EXPECT_NEAR(sun->eulerAngles().y, std::numbers::pi - 1.0, 1e-5);
    EXPECT_NEAR(sun->eulerAngles().x, -0.5, 1e-5);
    EXPECT_EQ(sun->sunLightNode()->light()->shadowRadius, 6);
    EXPECT_EQ(sun->properties().shadowRadius, 6);

    // Without a light the light's settings read 1 and only the opacity is kept.
    sun->sunLightNode()->setLight(nullptr);
    // The 40 and the 6 set earlier went with the light, and the radius of 9 has no light to be
    // stored on, so both settings read 1.
    sun->setProperties(SunProperties{.shadowRadius = 9, .shadowOpacity = 0.25f});
    EXPECT_EQ(sun->properties().intensity, 1.0f);
    EXPECT_EQ(sun->properties().shadowRadius, 1.0f);
    EXPECT_EQ(sun->shadowOpacity(), 0.25f);
}

TEST_F(SunTest, ItsSphereNeverCatchesAClick)
{
    scene::Scene scene;
    scene.rootNode()->addChild(Sun::make());
    auto floor = scene::Node::make("floor");
    floor->setGeometry(scene::Primitives::box(20, 0.1f, 20));
    floor->setPosition({0, -0.05f, 0});
    scene.rootNode()->addChild(floor);
    auto eye = scene::Node::make();
    eye->setCamera(scene::Camera::make());
    eye->setPosition({0, 1.6f, 0});
    eye->setEulerAngles({-0.6f, 0, 0});
    scene.rootNode()->addChild(eye);

    // The point is the middle of a 200 by 100 viewport, so the ray runs along the camera's axis.
    // From 1.6 up and tilted down by 0.6 rad it meets the floor about 1.6 / tan 0.6 = 2.3 ahead,
    // well within the floor's reach of 10.
    const auto down = scene::HitTester::viewPoint(scene.rootNode(), *eye, {200, 100}, {100, 50});
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.front().node, floor);
    eye->setEulerAngles({0.6f, 0, 0});
    // Above the horizon the scene holds nothing but the sun's own nodes, so an empty result shows
    // that they are passed over.
    EXPECT_TRUE(scene::HitTester::viewPoint(scene.rootNode(), *eye, {200, 100}, {100, 50}).empty());
}

TEST(SunRecords, CodeAsTheirFieldsSay)
{
    EXPECT_EQ(json_coding::encodeString(SunProperties{}), "{}");
    EXPECT_EQ(json_coding::decode<SunProperties>("{}"), SunProperties{});
    // 1.5 and 0.25 are exact in binary, so the expected text needs no rounding digits.
    const SunProperties some{.azimuth = 1.5f, .shadowOpacity = 0.25f};
    EXPECT_EQ(json_coding::encodeString(some), R"({"azimuth":1.5,"shadowOpacity":0.25})");
    EXPECT_EQ(json_coding::decode<SunProperties>(json_coding::encodeString(some)), some);

    const SunGeoPosition place{51.5, -0.12, *Timestamp::parseIso8601("2021-06-21T12:00:00Z")};
    EXPECT_EQ(json_coding::encodeString(place), R"({"latitude":51.5,"longitude":-0.12,"time":"2021-06-21T12:00:00Z"})");
    EXPECT_EQ(json_coding::decode<SunGeoPosition>(json_coding::encodeString(place)), place);
    // Each text lacks one of the three keys. A place needs them all, unlike SunProperties, which
    // decodes from an empty object.
    for (const char *missing : {R"({"longitude":1,"time":"2021-06-21T12:00:00Z"})",
                                R"({"latitude":1,"time":"2021-06-21T12:00:00Z"})", R"({"latitude":1,"longitude":1})"})
        EXPECT_THROW(json_coding::decode<SunGeoPosition>(missing), DecodingError) << missing;
}

} // namespace
