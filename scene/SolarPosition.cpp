#include "scene/SolarPosition.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;
constexpr double deg = pi / 180;
// Below this cos(altitude) the sun counts as standing at the zenith.
constexpr double zenithCosine = 1e-12;

double clampedAsin(double value)
{
    return std::asin(std::clamp(value, -1.0, 1.0));
}

} // namespace

SolarPosition solarPosition(const QDateTime &time, double latitude, double longitude)
{
    const double julianDate = double(time.toMSecsSinceEpoch()) / 1000.0 / 86400.0 + 2440587.5;
    const double n = julianDate - 2451545.0;

    const double meanLongitude = std::fmod(0.9856474 * n + 280.46, 360.0);
    const double meanAnomaly = std::fmod(0.9856003 * n + 357.528, 360.0) * deg;
    const double eclipticLongitude =
        std::fmod(meanLongitude + 1.915 * std::sin(meanAnomaly) + 0.02 * std::sin(2 * meanAnomaly), 360.0) * deg;
    const double obliquity = (-0.0000004 * n + 23.439) * deg;

    const double sinLambda = std::sin(eclipticLongitude);
    const double cosLambda = std::cos(eclipticLongitude);
    double rightAscension = std::fmod(std::atan(std::cos(obliquity) * sinLambda / cosLambda), pi);
    if (cosLambda < 0)
        rightAscension += pi;
    else if (std::cos(obliquity) * sinLambda < 0)
        rightAscension += 2 * pi;
    const double declination = clampedAsin(std::sin(obliquity) * sinLambda);

    const QTime utc = time.toUTC().time();
    const double universalHours = utc.hour() + utc.minute() / 60.0;
    const double greenwichSidereal = std::fmod(0.0657098242 * n + 6.697375 + universalHours, 24.0);
    const double localSidereal = std::fmod(greenwichSidereal + longitude / 15.0, 24.0);
    const double hourAngle = std::fmod(localSidereal * 15 * deg - rightAscension, 2 * pi);

    const double phi = latitude * deg;
    const double altitude = clampedAsin(std::sin(phi) * std::sin(declination)
                                        + std::cos(phi) * std::cos(declination) * std::cos(hourAngle));

    SolarPosition position{altitude / deg, std::nullopt};
    const double cosAltitude = std::cos(altitude);
    if (cosAltitude < zenithCosine)
        return position;
    double azimuth = clampedAsin(-std::cos(declination) * std::sin(hourAngle) / cosAltitude);
    if (std::sin(declination) - std::sin(altitude) * std::sin(phi) < 0)
        azimuth = pi - azimuth;
    else if (std::sin(azimuth) < 0)
        azimuth += 2 * pi;
    position.azimuth = azimuth / deg;
    return position;
}
