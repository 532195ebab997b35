#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// The local test service: real HTTP on an ephemeral 127.0.0.1 port, with scripted replies per method
// and path and a log of every request received. Unscripted requests get 404.
class TestService {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::multimap<std::string, std::string> headers;
        std::chrono::milliseconds delay{0};
        bool drop = false;   // close the connection after the status line, before the body

        static Reply json(std::string body, int status = 200);
        static Reply fixture(const std::string &name, int status = 200);
        static Reply dropped();
    };

    struct ReceivedRequest {
        std::string method;
        std::string path;
        std::string target;   // as sent, before percent-decoding
        std::multimap<std::string, std::string> query;
        std::multimap<std::string, std::string> headers;   // names lower-case
        std::string body;

        bool hasHeader(const std::string &name) const;
        std::string header(const std::string &name) const;
    };

    TestService();
    ~TestService();
    TestService(const TestService &) = delete;
    TestService &operator=(const TestService &) = delete;

    int port() const { return port_; }
    QString baseURL() const;                 // http://127.0.0.1:<port>
    QUrl url(const QString &path) const;

    // Every later request with this method and path gets reply (replacing an earlier script).
    void on(const std::string &method, const std::string &path, Reply reply);
    // Replies given in order, the last one repeating.
    void onSequence(const std::string &method, const std::string &path, std::vector<Reply> replies);

    std::vector<ReceivedRequest> requests() const;
    std::size_t requestCount() const;
    void clearLog();

    static std::string fixtureText(const std::string &name);
    static QString fixturePath(const std::string &name);

private:
    struct Script {
        std::vector<Reply> replies;
        std::size_t next = 0;
    };

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::vector<ReceivedRequest> log_;
};
