#pragma once

namespace scene {
struct Camera;
}

namespace scene::render {

// The blur of a thin lens: how large a point at some distance along the view axis is drawn. The
// focal length follows from the vertical field of view on a sensor 24 mm high; the aperture's
// diameter is the focal length over the f-number; distances are in scene units, taken as metres.
struct CircleOfConfusion {
    static constexpr double sensorHeight = 0.024;

    // Radius, in pixels of the image, of the disc of a point infinitely far away.
    double radiusAtInfinity = 0;
    double focusDistance = 1;

    // For a perspective camera's presented field of view and its f-stop and focus distance, in an
    // image imageHeight pixels high. An f-stop of 0 or less, or a focus nearer than the focal
    // length, is taken as the nearest meaningful value.
    static CircleOfConfusion of(const Camera &camera, double imageHeight);

    // Signed radius in pixels: negative in front of the focus plane, 0 on it.
    double radius(double distance) const { return radiusAtInfinity * (1 - focusDistance / distance); }
};

} // namespace scene::render
