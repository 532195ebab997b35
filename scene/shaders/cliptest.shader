// How far below the clip elevation the vertex lies in world space; negative above it.
uniform float clipElevation;
out float clipDepth;
#pragma body
clipDepth = clipElevation - (u_model * _geometry.position).y;
