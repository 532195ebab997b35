#pragma once

#include "platform/scene/render/Gl.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace scene::render {

// GPU time of the renderer's passes through timer queries. Results are read a few frames after they
// were asked for, without waiting: gpuMilliseconds() gives the latest known time of a pass. Lives in
// one context, which must be current in every call.
class PassTimer {
public:
    explicit PassTimer(Gl &gl) : gl_(gl) {}
    ~PassTimer();
    PassTimer(const PassTimer &) = delete;
    PassTimer &operator=(const PassTimer &) = delete;

    // Starts a frame: collects the results of the frame that used this frame's queries before.
    void beginFrame();
    void begin(const char *pass);
    void end();

    // Latest GPU time of the pass, or -1 when none is known.
    double gpuMilliseconds(const std::string &pass) const;

private:
    static constexpr std::size_t framesInFlight = 3;
    struct Query {
        GLuint id = 0;
        std::string pass;
    };
    struct Frame {
        std::vector<Query> queries;
        std::size_t used = 0;
    };
    void collect(Frame &frame);

    Gl &gl_;
    std::array<Frame, framesInFlight> frames_;
    std::size_t current_ = 0;
    std::map<std::string, double> latest_;
};

} // namespace scene::render
