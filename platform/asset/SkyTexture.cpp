/*
 * Renders a sky into an equirectangular float image: for rows down to the horizon it evaluates an
 * analytic luminance and chromaticity model, then adds the sun's disk, a warm band and clouds. The
 * setters only clamp and store a parameter; the image changes when updateTexture() runs, which the
 * constructors do themselves. Rows are computed in parallel, each writing its own pixels and its
 * own irradiance sum. Those sums are then combined into the one colour that fills the rows below
 * the horizon.
 */
#include "platform/asset/SkyTexture.h"

#include "platform/asset/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <vector>
#include <cmath>
#include <numbers>

namespace asset {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float defaultSunElevation = 25.0f * pi / 180.0f;
constexpr float lowestSunElevation = 0.5f * pi / 180.0f;
constexpr float warmBelow = 20.0f * pi / 180.0f;       // the sun turns warmer below this height
constexpr float sunRadius = 1.2f * pi / 180.0f;        // drawn larger than the real 0.27 degrees to cover pixels
constexpr float groundAlbedo[3] = {0.3f, 0.25f, 0.2f}; // warm soil and grass
constexpr float luminanceScale = 0.1f;                 // model luminance is in kcd/m^2: 10 kcd/m^2 becomes 1.0

// Relative sky distribution over two angles in radians: the first factor is the gradient from
// zenith to horizon, the second the glow around the sun. The floor of 0.01 under the cosine keeps
// the exponent finite at the horizon.
struct Perez {
    float a, b, c, d, e;

    float operator()(float theta, float gamma) const
    {
        const float cosGamma = std::cos(gamma);
        return (1 + a * std::exp(b / std::max(std::cos(theta), 0.01f)))
               * (1 + c * std::exp(d * gamma) + e * cosGamma * cosGamma);
    }
};

// The Preetham model for one turbidity and sun position.
class Preetham {
public:
    // The distribution coefficients are linear in the turbidity t: for t = 3.2 the first luminance
    // coefficient is 0.1787 * 3.2 - 1.4630 = -0.891.
    Preetham(float t, float sunTheta) : sunTheta_(sunTheta)
    {
        luminance_ = {0.1787f * t - 1.4630f, -0.3554f * t + 0.4275f, -0.0227f * t + 5.3251f, 0.1206f * t - 2.5771f,
                      -0.0670f * t + 0.3703f};
        x_ = {-0.0193f * t - 0.2592f, -0.0665f * t + 0.0008f, -0.0004f * t + 0.2125f, -0.0641f * t - 0.8989f,
              -0.0033f * t + 0.0452f};
        y_ = {-0.0167f * t - 0.2608f, -0.0950f * t + 0.0092f, -0.0079f * t + 0.2102f, -0.0441f * t - 1.6537f,
              -0.0109f * t + 0.0529f};
        // For t from 2 to 10 chi stays below pi / 2, so its tangent is finite: the largest value,
        // at t = 2 with the sun overhead, is about 1.344.
        const float chi = (4.0f / 9.0f - t / 120.0f) * (pi - 2 * sunTheta);
        zenithLuminance_ = (4.0453f * t - 4.9710f) * std::tan(chi) - 0.2155f * t + 2.4192f;
        const float s = sunTheta, s2 = s * s, s3 = s2 * s, t2 = t * t;
        zenithX_ = t2 * (0.00166f * s3 - 0.00375f * s2 + 0.00209f * s)
                   + t * (-0.02903f * s3 + 0.06377f * s2 - 0.03202f * s + 0.00394f)
                   + (0.11693f * s3 - 0.21196f * s2 + 0.06052f * s + 0.25886f);
        zenithY_ = t2 * (0.00275f * s3 - 0.00610f * s2 + 0.00317f * s)
                   + t * (-0.04214f * s3 + 0.08970f * s2 - 0.04153f * s + 0.00516f)
                   + (0.15346f * s3 - 0.26756f * s2 + 0.06670f * s + 0.26688f);
    }

    // Linear sRGB radiance for a view at zenith angle theta, gamma away from the sun.
    void color(float theta, float gamma, float saturation, float *rgb) const
    {
        // Dividing by the distribution at the zenith, where gamma equals the sun's zenith angle,
        // makes the result there exactly the zenith value.
        const float Y = zenithLuminance_ * luminance_(theta, gamma) / luminance_(0, sunTheta_) * luminanceScale;
        const float x = zenithX_ * x_(theta, gamma) / x_(0, sunTheta_);
        const float y = zenithY_ * y_(theta, gamma) / y_(0, sunTheta_);
        const float X = x / y * Y, Z = (1 - x - y) / y * Y;
        float r = 3.2406f * X - 1.5372f * Y - 0.4986f * Z;
        float g = -0.9689f * X + 1.8758f * Y + 0.0415f * Z;
        float b = 0.0557f * X - 0.2040f * Y + 1.0570f * Z;
        const float grey = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        // Scales the distance from a grey of equal luminance: 0 would give grey, 1 keeps the
        // colour, more deepens it. Components that fall below zero are cut off.
        rgb[0] = std::max(0.0f, grey + (r - grey) * saturation);
        rgb[1] = std::max(0.0f, grey + (g - grey) * saturation);
        rgb[2] = std::max(0.0f, grey + (b - grey) * saturation);
    }

    float zenithLuminance() const { return zenithLuminance_ * luminanceScale; }

private:
    float sunTheta_;
    Perez luminance_{}, x_{}, y_{};
    float zenithLuminance_ = 0, zenithX_ = 0, zenithY_ = 0;
};

// Smooth value noise in [0, 1] on a lattice of hashed corners.
float hash(int x, int y)
{
    // Unsigned arithmetic wraps, so negative lattice coordinates are fine.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float valueNoise(float x, float y)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * sx;
    const float bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// The five amplitudes 0.5, 0.25 down to 0.03125 add up to 0.96875, which bounds the result.
float cloudNoise(float x, float y)
{
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * valueNoise(x, y);
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

// Returns 0 up to edge0 and 1 from edge1 on; the edges must differ because their distance is a
// divisor.
float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

SkyTexture::SkyTexture() : SkyTexture(defaultWidth, defaultHeight) {}

SkyTexture::SkyTexture(int width, int height) : sunElevation_(defaultSunElevation)
{
    // At least one pixel each way, since updateTexture() divides by both sizes.
    image_.width = std::max(width, 1);
    image_.height = std::max(height, 1);
    updateTexture();
}

void SkyTexture::setTurbidity(float value)
{
    turbidity_ = std::clamp(value, 0.0f, 1.0f);
}

void SkyTexture::setUpperAtmosphereScattering(float value)
{
    scattering_ = std::clamp(value, 0.0f, 1.0f);
}

void SkyTexture::setSunElevation(float radians)
{
    sunElevation_ = std::clamp(radians, lowestSunElevation, pi / 2);
}

void SkyTexture::setCloudCover(float value)
{
    cloudCover_ = std::clamp(value, 0.0f, 1.0f);
}

void SkyTexture::updateTexture()
{
    const float sunTheta = pi / 2 - sunElevation_;
    // Maps 0..1 to the model's 2..10: the default 0.15 gives 3.2.
    const Preetham sky(2.0f + 8.0f * turbidity_, sunTheta);
    const float saturation = 0.5f + 0.7f * scattering_;
    // The sun's disk: far brighter than the sky, warmer the hazier the air.
    const float sunLuminance = 40.0f * sky.zenithLuminance();
    // 0 from 20 degrees of elevation upwards, 0.5 at 10 degrees, close to 1 at the lowest sun.
    const float warmth = std::clamp(1 - sunElevation_ / warmBelow, 0.0f, 1.0f);
    const float sunColor[3] = {1.0f, 0.95f - 0.1f * turbidity_ - 0.4f * warmth,
                               0.85f - 0.25f * turbidity_ - 0.6f * warmth};
    const float sun[3] = {0, std::cos(sunTheta), -std::sin(sunTheta)};
    const float glowColor[3] = {1.0f, 0.42f, 0.2f};

    HdrImage &image = image_;
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height) * 3, 0.0f);
    // An odd height counts its middle row as sky: 5 rows give 3, and the centre of row 2 lies
    // exactly on the horizon.
    const int horizon = (image.height + 1) / 2; // first row below the horizon
    const float rowAngle = pi / float(image.height), columnAngle = 2 * pi / float(image.width);
    // One slot per row lets the parallel tasks add up without locks, and summing the slots later
    // in row order keeps the result independent of scheduling.
    std::vector<std::array<float, 3>> rowIrradiance(std::size_t(horizon), {0, 0, 0});
    parallelFor(std::size_t(horizon), [&](std::size_t row) {
        const float theta = (float(row) + 0.5f) * rowAngle;
        for (int x = 0; x < image.width; ++x) {
            const float phi = (float(x) + 0.5f) * columnAngle - pi;
            const float d[3] = {std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)};
            // Rounding can push the dot product slightly past 1, where acos would return NaN.
            const float gamma = std::acos(std::clamp(d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2], -1.0f, 1.0f));
            float *p = image.pixel(x, int(row));
            sky.color(std::min(theta, pi / 2 - 0.001f), gamma, saturation, p);
            if (gamma < sunRadius)
                for (int k = 0; k < 3; ++k)
                    p[k] += sunLuminance * sunColor[k];
            // Towards the horizon a low sun leaves a warm band, brightest beneath the sun.
            const float facing = std::max(0.0f, d[0] * sun[0] + d[2] * sun[2]) / std::max(std::sin(theta), 1e-3f);
            // The band drops to about 37 % at a height of 0.12, and a quarter of its strength
            // remains on the side away from the sun.
            const float band = warmth * std::exp(-std::max(d[1], 0.0f) / 0.12f) * (0.25f + 0.75f * facing * facing);
            for (int k = 0; k < 3; ++k)
                p[k] += sky.zenithLuminance() * 1.6f * band * glowColor[k];
            // The lower limit on d[1] also bounds the divisions that project the view onto the
            // cloud plane.
            if (cloudCover_ > 0 && d[1] > 0.01f) {
                // A cloud layer seen through its plane: grey-blue in the sky's light, glowing in the sun's.
                const float u = d[0] / d[1] * 0.9f, v = d[2] / d[1] * 0.9f;
                // More cover lowers both thresholds: at 0.5 clouds begin at noise 0.47 and are
                // full at 0.65. The second factor fades them out towards the horizon.
                const float density = smoothstep(0.62f - 0.3f * cloudCover_, 0.75f - 0.2f * cloudCover_,
                                                 cloudNoise(u, v))
                                      * smoothstep(0.01f, 0.12f, d[1]);
                const float toSun = std::max(0.0f, d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2]);
                const float lit = sky.zenithLuminance() * (0.5f + 4.0f * std::pow(toSun, 4.0f)) * (0.4f + warmth);
                const float shade[3] = {0.32f, 0.34f, 0.42f};
                for (int k = 0; k < 3; ++k) {
                    const float cloud = sky.zenithLuminance() * shade[k] + lit * glowColor[k];
                    // Even the densest cloud lets 10 % of what lies behind it through, the sun's
                    // disk included.
                    p[k] += (cloud - p[k]) * density * 0.9f;
                }
            }
            // Light falling on the ground from this pixel: radiance x cos(theta) x solid angle.
            const float weight = std::max(std::cos(theta), 0.0f) * std::sin(theta) * rowAngle * columnAngle;
            // Over the whole upper half the weights add up to about pi, so a uniform sky of
            // radiance 1 yields an irradiance of pi and, after the division by pi below, a ground
            // equal to its albedo.
            for (int k = 0; k < 3; ++k)
                rowIrradiance[row][k] += p[k] * weight;
        }
    });
    // The ground reflects the sky's light evenly (a Lambertian surface of the ground albedo).
    float ground[3] = {0, 0, 0};
    for (const auto &e : rowIrradiance)
        for (int k = 0; k < 3; ++k)
            ground[k] += e[k] * groundAlbedo[k] / pi;
    for (int y = horizon; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::copy_n(ground, 3, image.pixel(x, y));
}

} // namespace asset
