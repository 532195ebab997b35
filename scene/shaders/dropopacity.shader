// Cuts the model above the clip elevation and fades it in over a band just below the cut.
in float clipDepth;
const float clipFadeBand = 0.25;
const float clipEdgeOpacity = 0.35;
#pragma body
if (clipDepth < 0.0)
    discard;
_output.color *= mix(clipEdgeOpacity, 1.0, smoothstep(0.0, clipFadeBand, clipDepth));
