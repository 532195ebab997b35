#version 330 core
uniform int u_face;
out vec3 v_direction;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    if (u_face == 0) v_direction = vec3(1.0, -p.y, -p.x);
    else if (u_face == 1) v_direction = vec3(-1.0, -p.y, p.x);
    else if (u_face == 2) v_direction = vec3(p.x, 1.0, p.y);
    else if (u_face == 3) v_direction = vec3(p.x, -1.0, -p.y);
    else if (u_face == 4) v_direction = vec3(p.x, -p.y, 1.0);
    else v_direction = vec3(-p.x, -p.y, -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
