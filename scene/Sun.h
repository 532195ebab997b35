#pragma once

#include "scene/SolarPosition.h"
#include "scene/SunProperties.h"

#include "platform/scene/Node.h"

#include <QDateTime>

#include <memory>
#include <optional>

// The scene's sun: a pivot node "pelmoxSun" at the origin carrying an invisible sphere and, 1000
// units out on its +z axis, the shadow-casting directional light "sunLight" that points back at the
// pivot. Turning the pivot (Euler y = pi - azimuth, x = -altitude) moves the light over the scene;
// each angle change animates over 0.4 s.
class Sun : public scene::Node {
public:
    static constexpr float radius = 1000;
    static constexpr float defaultAzimuth = 315; // degrees
    static constexpr float defaultAltitude = 20; // degrees

    static std::shared_ptr<Sun> make();

    const scene::Node::Ptr &sunLightNode() const { return sunLightNode_; }
    // Radians.
    std::optional<float> azimuth() const { return azimuth_; }
    std::optional<float> altitude() const { return altitude_; }
    float shadowOpacity() const { return shadowOpacity_; }

    // Every field present; intensity and shadow radius read 1 when the light node has no light.
    SunProperties properties() const;
    // Applies the angles, shadow opacity, shadow radius and light intensity that are present.
    void setProperties(const SunProperties &properties);
    // Stores the opacity and makes the shadow colour black with that alpha.
    void updateShadowColor(float opacity);

    // Places the sun for an instant seen from a place (degrees).
    void positionSun(const QDateTime &time, double latitude, double longitude);
    // Places the sun at a computed position; without an azimuth (the zenith) the azimuth stays.
    void place(const SolarPosition &position);

private:
    Sun();
    void turnToAzimuth(float radians);
    void turnToAltitude(float radians);

    scene::Node::Ptr sunLightNode_;
    std::optional<float> azimuth_;
    std::optional<float> altitude_;
    float shadowOpacity_ = 0.78f;
};
