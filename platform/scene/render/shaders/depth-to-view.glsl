// The view-space z of a window depth (0 near, 1 far) under u_projection.
uniform mat4 u_projection;
float viewDepth(float depth) {
    float z = depth * 2.0 - 1.0;
    return (u_projection[3][2] - z * u_projection[3][3]) / (z * u_projection[2][3] - u_projection[2][2]);
}
