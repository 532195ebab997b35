#version 330 core
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_reflected;
uniform sampler2D u_reflectance;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    vec2 texel = 1.0 / vec2(textureSize(u_reflected, 0));
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            sum += texture(u_reflected, uv + vec2(x, y) * texel).rgb;
    fragColor = vec4(texture(u_color, uv).rgb + texture(u_reflectance, uv).rgb * sum / 4.0, 1.0);
}
