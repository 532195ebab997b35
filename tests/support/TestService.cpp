#include "tests/support/TestService.h"

#include <httplib.h>

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
} // namespace

TestService::Reply TestService::Reply::json(std::string body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace("Content-Type", "application/json");
    return r;
}

TestService::Reply TestService::Reply::fixture(const std::string &name, int status)
{
    Reply r = json(fixtureText(name), status);
    return r;
}

TestService::Reply TestService::Reply::dropped()
{
    Reply r;
    r.drop = true;
    return r;
}

bool TestService::ReceivedRequest::hasHeader(const std::string &name) const
{
    return headers.count(lower(name)) > 0;
}

std::string TestService::ReceivedRequest::header(const std::string &name) const
{
    const auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

TestService::TestService() : server_(std::make_unique<httplib::Server>())
{
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        ReceivedRequest received;
        received.method = req.method;
        received.path = req.path;
        received.target = req.target;
        for (const auto &[k, v] : req.params)
            received.query.emplace(k, v);
        for (const auto &[k, v] : req.headers)
            received.headers.emplace(lower(k), v);
        received.body = req.body;

        Reply reply;
        bool scripted = false;
        {
            std::lock_guard lock(mutex_);
            log_.push_back(received);
            const auto it = scripts_.find(req.method + " " + req.path);
            if (it != scripts_.end()) {
                Script &script = it->second;
                reply = script.replies[std::min(script.next, script.replies.size() - 1)];
                ++script.next;
                scripted = true;
            }
        }
        if (!scripted) {
            res.status = 404;
            res.set_content(R"({"error":"not scripted"})", "application/json");
            return;
        }
        if (reply.delay.count() > 0)
            std::this_thread::sleep_for(reply.delay);
        res.status = reply.status;
        for (const auto &[k, v] : reply.headers)
            res.set_header(k.c_str(), v);
        if (reply.drop) {
            // Announce a body, then close the connection without sending it.
            res.set_content_provider(
                1024, "application/json", [](size_t, size_t, httplib::DataSink &) { return false; });
            return;
        }
        const auto type = reply.headers.count("Content-Type") ? reply.headers.find("Content-Type")->second
                                                              : std::string("application/json");
        res.set_content(reply.body, type.c_str());
    };
    for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        const std::string m = method;
        if (m == "GET")
            server_->Get(".*", handler);
        else if (m == "POST")
            server_->Post(".*", handler);
        else if (m == "PUT")
            server_->Put(".*", handler);
        else if (m == "DELETE")
            server_->Delete(".*", handler);
        else
            server_->Patch(".*", handler);
    }
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("test service could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestService::~TestService()
{
    server_->stop();
    thread_.join();
}

QString TestService::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QUrl TestService::url(const QString &path) const
{
    return QUrl(baseURL() + path);
}

void TestService::on(const std::string &method, const std::string &path, Reply reply)
{
    onSequence(method, path, {std::move(reply)});
}

void TestService::onSequence(const std::string &method, const std::string &path, std::vector<Reply> replies)
{
    std::lock_guard lock(mutex_);
    scripts_[method + " " + path] = Script{std::move(replies), 0};
}

std::vector<TestService::ReceivedRequest> TestService::requests() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t TestService::requestCount() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

void TestService::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

QString TestService::fixturePath(const std::string &name)
{
    return QStringLiteral(PELMOX_FIXTURES_DIR "/") + QString::fromStdString(name);
}

std::string TestService::fixtureText(const std::string &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name);
    return file.readAll().toStdString();
}
