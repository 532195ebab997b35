// Signed blur radius of a depth-buffer value, in the pixels u_radiusAtInfinity is given in.
uniform mat4 u_inverseProjection;
uniform float u_radiusAtInfinity;
uniform float u_focusDistance;
uniform float u_maxRadius;
float blurRadius(vec2 uv, float depth) {
    vec4 p = u_inverseProjection * vec4(vec3(uv, depth) * 2.0 - 1.0, 1.0);
    float distance = max(-p.z / p.w, 1e-4);
    return clamp(u_radiusAtInfinity * (1.0 - u_focusDistance / distance), -u_maxRadius, u_maxRadius);
}
