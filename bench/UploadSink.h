#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// An HTTP/1.1 server on 127.0.0.1 that takes request bodies of any size as fast as the socket delivers them and
// throws them away: a storage host that does not cap its clients. Every request gets "200 OK" once its body
// (by Content-Length) arrived; a client asking for "100-continue" gets it at once. One thread per connection.
class UploadSink {
public:
    UploadSink();
    ~UploadSink();
    UploadSink(const UploadSink &) = delete;
    UploadSink &operator=(const UploadSink &) = delete;

    std::string url(const std::string &path) const;
    // Body bytes of the last request that ended.
    std::uint64_t lastBodyBytes() const { return lastBodyBytes_.load(); }

private:
    void serve(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::atomic<std::uint64_t> lastBodyBytes_{0};
};

} // namespace bench
