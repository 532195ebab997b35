// View-space positions under u_projection, whose clip x and y depend only on their own axis and on z
// (perspective or orthographic): no inverse matrix per lookup. Needs sceneDepth(uv), the view-space z
// seen at a window position, and depthTexel(), the size of a texel of what it looks up, declared
// before. viewNormal takes the nearer neighbour on each axis, so that silhouettes do not bend the
// normal.
vec3 viewPosition(vec2 uv) {
    float z = sceneDepth(uv);
    float w = u_projection[2][3] * z + u_projection[3][3];
    vec2 xy = (uv * 2.0 - 1.0) * w - vec2(u_projection[2][0], u_projection[2][1]) * z
              - vec2(u_projection[3][0], u_projection[3][1]);
    return vec3(xy / vec2(u_projection[0][0], u_projection[1][1]), z);
}
vec2 windowPosition(vec3 p) {
    vec2 clip = vec2(u_projection[0][0], u_projection[1][1]) * p.xy
                + vec2(u_projection[2][0], u_projection[2][1]) * p.z + vec2(u_projection[3][0], u_projection[3][1]);
    return clip / (u_projection[2][3] * p.z + u_projection[3][3]) * 0.5 + 0.5;
}
vec3 viewNormal(vec2 uv, vec3 p) {
    vec2 texel = depthTexel();
    vec3 right = viewPosition(uv + vec2(texel.x, 0.0)) - p;
    vec3 left = p - viewPosition(uv - vec2(texel.x, 0.0));
    vec3 up = viewPosition(uv + vec2(0.0, texel.y)) - p;
    vec3 down = p - viewPosition(uv - vec2(0.0, texel.y));
    return normalize(cross(abs(right.z) < abs(left.z) ? right : left, abs(up.z) < abs(down.z) ? up : down));
}
