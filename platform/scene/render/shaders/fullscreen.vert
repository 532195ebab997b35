#version 330 core
out vec2 v_clip;
#ifdef ADAPTED_EXPOSURE
uniform float u_exposure;
uniform sampler2D u_adaptedExposure; // b: factor of u_exposure
flat out float v_exposure;
#endif
void main()
{
    v_clip = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(v_clip, 1.0, 1.0);
#ifdef ADAPTED_EXPOSURE
    v_exposure = u_exposure * texelFetch(u_adaptedExposure, ivec2(0), 0).b;
#endif
}
