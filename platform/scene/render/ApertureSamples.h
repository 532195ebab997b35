#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace scene::render {

// Points spread evenly over a lens aperture of straight blades: a regular polygon of unit
// circumradius with one corner straight up, in concentric rings. Each point's z is the scale of the
// polygon it lies on (0 at the centre, 1 on the rim), which is how far out a blur disc must reach
// to cover it. The blade count is kept between 3 and 32.
std::vector<glm::vec3> apertureSamples(int bladeCount, int rings);

} // namespace scene::render
