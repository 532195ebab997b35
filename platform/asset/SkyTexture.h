#pragma once

#include "platform/asset/HdrImage.h"

namespace asset {

// A procedural clear sky: the Preetham analytic sky model with a sun disk, rendered into an
// equirectangular image in linear light (the top row looks straight up, the middle column towards -Z,
// where the sun stands). Below the horizon lies a dim ground lit by the sky.
class SkyTexture {
public:
    static constexpr int defaultWidth = 512;
    static constexpr int defaultHeight = 256;

    SkyTexture(); // default size and parameters; the texture is computed
    SkyTexture(int width, int height);

    // Haze, 0 (clear air) to 1 (very hazy); maps to the model's turbidity 2 to 10.
    float turbidity() const { return turbidity_; }
    void setTurbidity(float value);

    // How strongly scattering high in the atmosphere colours the sky, 0 (pale, nearly grey) to 1 (deep
    // blue at the zenith, warm at the horizon).
    float upperAtmosphereScattering() const { return scattering_; }
    void setUpperAtmosphereScattering(float value);
    // The sun's height above the horizon in radians, 0.5 degrees (dawn, the sun just up) to 90 degrees.
    float sunElevation() const { return sunElevation_; }
    void setSunElevation(float radians);
    // The share of the sky under clouds, 0 (none) to 1; the clouds are lit by the sun from below
    // when it stands low.
    float cloudCover() const { return cloudCover_; }
    void setCloudCover(float value);

    // Recomputes the image after parameter changes.
    void updateTexture();

    const HdrImage &image() const { return image_; }

private:
    float turbidity_ = 0.15f;
    float scattering_ = 0.15f;
    float sunElevation_;
    float cloudCover_ = 0;
    HdrImage image_;
};

} // namespace asset
