#version 330 core
//@scene-image

out vec4 fragColor;
void main()
{
    // The image's 64 x 64 cells, row by row, lie in rows of 512 target texels.
    int index = int(gl_FragCoord.y) * 512 + int(gl_FragCoord.x);
    vec2 uv = (vec2(float(index % 64), float(index / 64)) + 0.5) / 64.0;
    // Four points a quarter of a cell from its centre, each the mean of 2 x 2 texels, one sample of
    // each taken in turn.
    ivec2 size = sceneSize();
    vec2 cell = vec2(size) / 64.0;
    vec2 centre = uv * vec2(size);
    float sum = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2) {
            ivec2 p = clamp(ivec2(centre + vec2(x, y) * 0.25 * cell - 0.5), ivec2(0), size - 2);
            vec3 c = (sceneTexel(p, 0).rgb + sceneTexel(p + ivec2(1, 0), 1).rgb + sceneTexel(p + ivec2(0, 1), 2).rgb
                      + sceneTexel(p + ivec2(1, 1), 3).rgb) * 0.25;
            sum += log2(max(dot(c, vec3(0.2126, 0.7152, 0.0722)), 1e-5));
        }
    fragColor = vec4(sum / 4.0);
}
