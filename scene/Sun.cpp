#include "scene/Sun.h"

#include "platform/scene/Primitives.h"
#include "platform/scene/Transaction.h"

#include <numbers>

namespace {

constexpr double angleDuration = 0.4;
constexpr float degree = std::numbers::pi_v<float> / 180;

} // namespace

Sun::Sun() : sunLightNode_(scene::Node::make())
{
    auto light = scene::Light::make(scene::Light::Type::directional);
    light->shadowMode = scene::Light::ShadowMode::deferred;
    light->castsShadow = true;
    light->shadowColor = {0, 0, 0, shadowOpacity_};
    light->shadowCascadeCount = 2;
    light->automaticallyAdjustsShadowProjection = false;
    light->intensity = 1.0f;
    // Stored as asked; the renderer caps the map at what the driver and its budget allow.
    light->shadowMapSize = {8000, 8000};
    light->name = "sunLight";

    setGeometry(scene::Primitives::sphere(radius));
    setOpacity(0);

    sunLightNode_->setLight(light);
    sunLightNode_->setPosition({0, 0, radius});
}

std::shared_ptr<Sun> Sun::make()
{
    // The tree links need the shared owner, so the light node is attached after construction.
    std::shared_ptr<Sun> sun(new Sun());
    sun->addChild(sun->sunLightNode_);
    sun->turnToAzimuth(defaultAzimuth * degree);
    sun->turnToAltitude(defaultAltitude * degree);
    sun->setName("pelmoxSun");
    return sun;
}

SunProperties Sun::properties() const
{
    const scene::Light::Ptr &light = sunLightNode_->light();
    return SunProperties{
        .azimuth = azimuth_.value_or(defaultAzimuth),
        .altitude = altitude_.value_or(defaultAltitude),
        .intensity = light ? light->intensity.value() : 1.0f,
        .shadowRadius = light ? light->shadowRadius : 1.0f,
        .shadowOpacity = shadowOpacity_,
    };
}

void Sun::setProperties(const SunProperties &properties)
{
    if (properties.azimuth)
        turnToAzimuth(*properties.azimuth);
    if (properties.altitude)
        turnToAltitude(*properties.altitude);
    if (properties.shadowOpacity)
        updateShadowColor(*properties.shadowOpacity);
    if (properties.shadowRadius && sunLightNode_->light())
        sunLightNode_->light()->shadowRadius = *properties.shadowRadius;
    if (properties.intensity && sunLightNode_->light())
        sunLightNode_->light()->intensity = *properties.intensity;
}

void Sun::updateShadowColor(float opacity)
{
    shadowOpacity_ = opacity;
    if (const scene::Light::Ptr &light = sunLightNode_->light())
        light->shadowColor = {0, 0, 0, opacity};
}

void Sun::positionSun(const QDateTime &time, double latitude, double longitude)
{
    place(solarPosition(time, latitude, longitude));
}

void Sun::place(const SolarPosition &position)
{
    if (position.azimuth)
        turnToAzimuth(float(*position.azimuth * std::numbers::pi / 180));
    turnToAltitude(float(position.altitude * std::numbers::pi / 180));
}

void Sun::turnToAzimuth(float radians)
{
    azimuth_ = radians;
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(angleDuration);
    glm::vec3 euler = eulerAngles();
    euler.y = std::numbers::pi_v<float> - radians;
    setEulerAngles(euler);
    scene::Transaction::commit();
}

void Sun::turnToAltitude(float radians)
{
    altitude_ = radians;
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(angleDuration);
    glm::vec3 euler = eulerAngles();
    euler.x = -radians;
    setEulerAngles(euler);
    scene::Transaction::commit();
}
