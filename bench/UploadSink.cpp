/*
 * Accepts loopback connections on one thread and hands each to a detached thread of its own, which
 * reads requests in a loop until the peer closes or a transfer fails. Body bytes are counted and
 * dropped. The count is shared through an atomic, so the benchmark can read it from its own
 * thread.
 */
#include "UploadSink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace bench {

namespace {

bool sendAll(int connection, const std::string &text)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process. A short write counts as failure.
    return send(connection, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// The value of a header in a request head, empty when it has none.
std::string headerValue(const std::string &head, const char *name)
{
    const std::size_t length = std::strlen(name);
    // Starting at the first line break skips the request line.
    for (std::size_t line = head.find("\r\n"); line != std::string::npos && line + 2 < head.size();
         line = head.find("\r\n", line + 2)) {
        const std::size_t start = line + 2;
        if (head.size() > start + length && strncasecmp(head.c_str() + start, name, length) == 0
            && head[start + length] == ':') {
            const std::size_t end = head.find("\r\n", start);
            std::string value = head.substr(start + length + 1, end - start - length - 1);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
    }
    return {};
}

} // namespace

UploadSink::UploadSink()
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is left 0, so the system picks a free one, and getsockname reads it back.
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), size) != 0 || listen(listener_, 16) != 0
        || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
        for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;)
            std::thread([this, connection] { serve(connection); }).detach();
    });
}

UploadSink::~UploadSink()
{
    // Shutting down first wakes the blocked accept, which ends the acceptor's loop so that join
    // returns.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
}

std::string UploadSink::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void UploadSink::serve(int connection)
{
    std::vector<char> buffer(std::size_t(4) << 20);
    std::string head;
    for (;;) {
        std::size_t headEnd;
        while ((headEnd = head.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(connection, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                close(connection);
                return;
            }
            head.append(buffer.data(), std::size_t(n));
        }
        // Keeps the last header's line break, which headerValue needs to find the value's end.
        const std::string request = head.substr(0, headEnd + 2);
        const std::uint64_t length = std::strtoull(headerValue(request, "Content-Length").c_str(), nullptr, 10);
        if (strcasecmp(headerValue(request, "Expect").c_str(), "100-continue") == 0
            && !sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
            break;
        // Body bytes may have arrived with the head: with headEnd 200, 1204 bytes held and length
        // 300, 300 are counted and 700 stay for the next request.
        std::uint64_t received = std::min<std::uint64_t>(head.size() - headEnd - 4, length);
        head.erase(0, headEnd + 4 + received);
        while (received < length) {
            const ssize_t n = recv(connection, buffer.data(), std::min<std::uint64_t>(buffer.size(), length - received),
                                   0);
            if (n <= 0)
                break;
            received += std::uint64_t(n);
        }
        // Stored before the reply, so a client that has seen its 200 finds its own count here.
        lastBodyBytes_ = received;
        if (received < length || !sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"))
            break;
    }
    close(connection);
}

} // namespace bench
