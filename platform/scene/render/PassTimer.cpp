#include "platform/scene/render/PassTimer.h"

namespace scene::render {

PassTimer::~PassTimer()
{
    for (auto &frame : frames_)
        for (auto &query : frame.queries)
            gl_.glDeleteQueries(1, &query.id);
}

void PassTimer::beginFrame()
{
    current_ = (current_ + 1) % framesInFlight;
    collect(frames_[current_]);
}

void PassTimer::collect(Frame &frame)
{
    if (frame.used > 0) {
        GLint available = 0;
        gl_.glGetQueryObjectiv(frame.queries[frame.used - 1].id, GL_QUERY_RESULT_AVAILABLE, &available);
        // Queries end in order: when the last is in, all are. Results still out are dropped.
        if (available) {
            for (std::size_t i = 0; i < frame.used; ++i) {
                GLuint64 nanoseconds = 0;
                gl_.glGetQueryObjectui64v(frame.queries[i].id, GL_QUERY_RESULT, &nanoseconds);
                latest_[frame.queries[i].pass] = double(nanoseconds) / 1e6;
            }
        }
    }
    frame.used = 0;
}

void PassTimer::begin(const char *pass)
{
    Frame &frame = frames_[current_];
    if (frame.used == frame.queries.size()) {
        Query query;
        gl_.glGenQueries(1, &query.id);
        frame.queries.push_back(query);
    }
    Query &query = frame.queries[frame.used++];
    query.pass = pass;
    gl_.glBeginQuery(GL_TIME_ELAPSED, query.id);
}

void PassTimer::end()
{
    gl_.glEndQuery(GL_TIME_ELAPSED);
}

double PassTimer::gpuMilliseconds(const std::string &pass) const
{
    const auto it = latest_.find(pass);
    return it == latest_.end() ? -1 : it->second;
}

} // namespace scene::render
