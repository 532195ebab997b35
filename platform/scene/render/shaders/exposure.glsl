// The exposure that scales the image: u_exposure, times the adapted exposure with ADAPTED_EXPOSURE,
// which the vertex stage reads (fullscreen.vert) rather than every fragment.
#ifdef ADAPTED_EXPOSURE
flat in float v_exposure;
float exposure() { return v_exposure; }
#else
uniform float u_exposure;
float exposure() { return u_exposure; }
#endif
