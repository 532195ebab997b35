#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_texcoord;
layout(location = 4) in vec3 a_color;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;

// Each output is set up per triangle and interpolated per fragment: only what the variant reads.
out vec3 v_worldPosition;
#if SHADER_MODIFIERS
out vec3 v_modelPosition;
#endif
out vec3 v_normal;
#if NORMAL_MAP
out vec4 v_tangent;
#endif
out vec2 v_texcoord;
#if VERTEX_COLORS
out vec3 v_color;
#endif
#if SHADOW_LIGHT >= 0
uniform mat4 u_shadowMatrix[4];
uniform float u_cascadeTexelWorld[4];
uniform float u_shadowSoftness; // kernel radius in texels
// Where the point, moved off its surface by the cascade's filter reach, falls in each cascade's map
// (the sun's projection is parallel: these interpolate exactly).
out vec3 v_shadowCoord[CASCADE_COUNT];
#endif

struct GeometryStage { vec4 position; vec3 normal; vec4 tangent; vec2 texcoord; };
//@geometry-globals

void main()
{
    GeometryStage _geometry = GeometryStage(vec4(a_position, 1.0), a_normal, a_tangent, a_texcoord);
    {
//@geometry-body
    }
    vec4 world = u_model * _geometry.position;
    v_worldPosition = world.xyz;
#if SHADER_MODIFIERS
    v_modelPosition = _geometry.position.xyz;
#endif
    v_normal = u_normalMatrix * _geometry.normal;
#if NORMAL_MAP
    v_tangent = vec4(mat3(u_model) * _geometry.tangent.xyz, _geometry.tangent.w);
#endif
    v_texcoord = _geometry.texcoord;
#if VERTEX_COLORS
    v_color = a_color;
#endif
    gl_Position = u_viewProjection * world;
#if SHADOW_LIGHT >= 0
    vec3 normal = normalize(v_normal);
    for (int i = 0; i < CASCADE_COUNT; ++i) {
        float reach = u_cascadeTexelWorld[i] * (1.5 + u_shadowSoftness);
        vec4 p = u_shadowMatrix[i] * vec4(world.xyz + normal * reach, 1.0);
        v_shadowCoord[i] = p.xyz / p.w;
    }
#endif
}
