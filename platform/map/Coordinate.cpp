/*
 * Wraps a longitude by whole turns, so 190 becomes -170.
 */
#include "platform/map/Coordinate.h"

#include <cmath>

namespace geo {

double normalizedLongitude(double longitude)
{
    const double wrapped = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its first argument: -190 gives -10, which is raised to 350 and ends
    // as 170.
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

} // namespace geo
