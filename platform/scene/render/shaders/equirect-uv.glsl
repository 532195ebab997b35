// Direction to equirectangular texture coordinates: the middle column looks towards -z, the top row
// (v = 1) straight up.
const float PI = 3.14159265359;
vec2 equirectUv(vec3 d) { return vec2(atan(d.x, -d.z) / (2.0 * PI) + 0.5, 1.0 - acos(clamp(d.y, -1.0, 1.0)) / PI); }
