#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// The local test service: real HTTP on an ephemeral loopback port (127.0.0.1 unless another loopback address is
// given), with scripted replies per method and path and a log of every request received. Unscripted requests
// get 404.
class TestService {
public:
    // How the end of a body is told to the client.
    enum class Framing {
        length,  // Content-Length
        chunked, // Transfer-Encoding: chunked
        close,   // neither: the body ends when the connection closes
    };

    // A body sent in slices of `bytes`, with a pause of `interval` after each.
    struct Pace {
        std::size_t bytes = 0;
        std::chrono::milliseconds interval{0};
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::multimap<std::string, std::string> headers;
        std::chrono::milliseconds delay{0}; // before the status line
        Framing framing = Framing::length;
        std::optional<std::size_t> generatedSize{}; // a body of this many generatedByte()s in place of `body`
        std::optional<Pace> pace{};
        // The connection closes after this many body bytes; the whole length is still announced.
        std::optional<std::size_t> cutAfter{};

        static Reply json(std::string body, int status = 200);
        // A file of tests/support/fixtures, typed by its extension.
        static Reply fixture(const std::string &name, int status = 200);
        // Headers announcing a body, then the connection closes before any of it.
        static Reply dropped();
        // `size` bytes made while they are sent: never held whole by the service.
        static Reply generated(std::size_t size);
        static Reply redirect(int status, const QUrl &location);

        Reply framed(Framing how) const;
        Reply paced(std::size_t bytes, std::chrono::milliseconds interval) const;
        Reply cut(std::size_t after) const;
    };

    struct ReceivedRequest {
        std::string method;
        std::string path;
        std::string target; // as sent, before percent-decoding
        std::multimap<std::string, std::string> query;
        std::multimap<std::string, std::string> headers; // names lower-case
        std::string body;                                // empty when the body was longer than keptBodyLimit
        std::size_t bodySize = 0;
        std::string bodySha256; // lower-case hex

        bool hasHeader(const std::string &name) const;
        std::string header(const std::string &name) const;
    };

    // Bodies up to this size are kept in the log; longer ones only counted and hashed.
    static constexpr std::size_t keptBodyLimit = 16 * 1024 * 1024;

    explicit TestService(std::string host = "127.0.0.1");
    ~TestService();
    TestService(const TestService &) = delete;
    TestService &operator=(const TestService &) = delete;

    int port() const { return port_; }
    QString baseURL() const; // http://<host>:<port>
    QUrl url(const QString &path) const;

    // Every later request with this method and path gets reply (replacing an earlier script).
    void on(const std::string &method, const std::string &path, Reply reply);
    // Replies given in order, the last one repeating.
    void onSequence(const std::string &method, const std::string &path, std::vector<Reply> replies);

    std::vector<ReceivedRequest> requests() const;
    // The logged requests to path, in the order received.
    std::vector<ReceivedRequest> requestsTo(const std::string &path) const;
    std::size_t requestCount() const;
    void clearLog();

    // Byte `offset` of every generated body.
    static char generatedByte(std::size_t offset);
    static QByteArray generatedBody(std::size_t size);

    static std::string fixtureText(const std::string &name);
    static QString fixturePath(const std::string &name);

private:
    struct Script {
        std::vector<Reply> replies;
        std::size_t next = 0;
    };

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::vector<ReceivedRequest> log_;
};
