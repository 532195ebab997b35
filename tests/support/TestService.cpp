/*
 * Runs an HTTP server on its own thread that answers from scripts and logs what it receives. A
 * test registers replies under a method and path; the handler reads the request, logs it, picks
 * the next reply and passes it to writeBody(), which chooses how the body is framed. Plain bodies
 * go out in one piece, while generated, paced, cut or differently framed ones are sent slice by
 * slice through BodyWriter. The log and the scripts are shared between the test and the server's
 * threads, so access to them takes the mutex.
 */
#include "tests/support/TestService.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

std::string lower(std::string s)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Generated bodies repeat a table of pseudo-random bytes with a prime period, so that a slice sent
// twice, dropped or out of order changes the bytes received.
constexpr std::size_t generatedPeriod = 65521;

const std::array<char, generatedPeriod> &generatedTable()
{
    // Built on first use; the language makes this initialisation safe when several server threads
    // arrive at once. The start state is fixed, so each run produces the same bytes.
    static const auto table = [] {
        std::array<char, generatedPeriod> bytes{};
        std::uint32_t state = 0x2545F491u;
        for (char &b : bytes) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            b = char(state >> 24);
        }
        return bytes;
    }();
    return table;
}

std::string contentType(const TestService::Reply &reply)
{
    const auto it = reply.headers.find("Content-Type");
    return it == reply.headers.end() ? std::string("application/json") : it->second;
}

// Sends one scripted body through the service's content providers, slice by slice.
class BodyWriter {
public:
    // size_ is the length announced and end_ is where sending stops. A body of 1000 bytes with a
    // cut after 300 announces 1000 and stops at 300; a cut after 5000 is clamped to 1000. A
    // generated size takes precedence over the body text.
    explicit BodyWriter(TestService::Reply reply)
        : reply_(std::move(reply)), size_(reply_.generatedSize.value_or(reply_.body.size())),
          end_(std::min(reply_.cutAfter.value_or(size_), size_))
    {
    }

    std::size_t size() const { return size_; }

    // Writes the slice starting at `offset`; false ends the exchange by closing the connection.
    bool writeFrom(std::size_t offset, httplib::DataSink &sink) const
    {
        // With a length framing, the server stops asking once the announced size is sent, so this
        // is how a cut body breaks off early.
        if (offset >= end_)
            return false;
        constexpr std::size_t unpacedSlice = 64 * 1024;
        // A pace of 0 bytes counts as 1, since an empty slice would make no progress. With a pace
        // of 128 and an end at 300, the slices are 128, 128 and 44.
        const std::size_t slice = std::min(reply_.pace ? std::max<std::size_t>(reply_.pace->bytes, 1) : unpacedSlice,
                                           end_ - offset);
        std::string buffer(slice, '\0');
        if (reply_.generatedSize) {
            const auto &table = generatedTable();
            for (std::size_t done = 0; done < slice;) {
                const std::size_t at = (offset + done) % generatedPeriod;
                // A slice may cross the end of the table: 1000 bytes from offset 65000 are copied
                // as 521 up to the end and 479 from the start.
                const std::size_t run = std::min(slice - done, generatedPeriod - at);
                std::copy_n(table.data() + at, run, buffer.data() + done);
                done += run;
            }
        } else {
            std::copy_n(reply_.body.data() + offset, slice, buffer.data());
        }
        // Fails when the client has gone away, which ends the sending.
        if (!sink.write(buffer.data(), buffer.size()))
            return false;
        if (reply_.pace)
            std::this_thread::sleep_for(reply_.pace->interval);
        return true;
    }

    // For framings without a length: ends the body once it was sent whole.
    bool writeOrFinish(std::size_t offset, httplib::DataSink &sink) const
    {
        // A cut body does not get here, because its end_ lies below size_ and writeFrom() returns
        // false first. The client then sees a broken transfer rather than a regular end.
        if (offset >= size_) {
            sink.done();
            return true;
        }
        return writeFrom(offset, sink);
    }

    bool isPlain() const
    {
        return !reply_.generatedSize && !reply_.pace && !reply_.cutAfter
               && reply_.framing == TestService::Framing::length;
    }

private:
    TestService::Reply reply_;
    std::size_t size_;
    std::size_t end_;
};

void writeBody(const TestService::Reply &reply, httplib::Response &res)
{
    const std::string type = contentType(reply);
    // Shared because the server calls the content providers after the handler has returned; the
    // writer holds its own copy of the reply.
    const auto writer = std::make_shared<BodyWriter>(reply);
    if (writer->isPlain()) {
        res.set_content(reply.body, type);
        return;
    }
    switch (reply.framing) {
    case TestService::Framing::length:
        // The full size is announced even when the body is cut, so the client can tell that bytes
        // are missing.
        res.set_content_provider(writer->size(), type,
                                 [writer](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                     return writer->writeFrom(offset, sink);
                                 });
        break;
    case TestService::Framing::chunked:
        res.set_chunked_content_provider(type, [writer](std::size_t offset, httplib::DataSink &sink) {
            return writer->writeOrFinish(offset, sink);
        });
        break;
    case TestService::Framing::close:
        // Without a length or chunks, the closing of the connection marks the end of the body.
        res.set_content_provider(type, [writer](std::size_t offset, httplib::DataSink &sink) {
            return writer->writeOrFinish(offset, sink);
        });
        break;
    }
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

// The content type follows the last suffix, in any letter case; an unknown suffix gives
// application/octet-stream. A fixture that cannot be opened throws.
TestService::Reply TestService::Reply::fixture(const std::string &name, int status)
{
    static const std::map<QString, std::string> types = {
        {QStringLiteral("json"), "application/json"}, {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("zip"), "application/zip"},   {QStringLiteral("pelmoxmodel"), "application/zip"},
        {QStringLiteral("pdf"), "application/pdf"},
    };
    Reply r;
    r.status = status;
    r.body = fixtureText(name);
    const auto type = types.find(QFileInfo(QString::fromStdString(name)).suffix().toLower());
    r.headers.emplace("Content-Type", type == types.end() ? "application/octet-stream" : type->second);
    return r;
}

TestService::Reply TestService::Reply::dropped()
{
    // Announces 1024 bytes and then closes the connection before sending the first one.
    Reply r = generated(1024).cut(0);
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

TestService::Reply TestService::Reply::generated(std::size_t size)
{
    Reply r;
    // The body text stays empty: the bytes are made while sending, so a huge reply costs no more
    // memory than one slice.
    r.generatedSize = size;
    r.headers.emplace("Content-Type", "application/octet-stream");
    return r;
}

TestService::Reply TestService::Reply::redirect(int status, const QUrl &location)
{
    Reply r;
    r.status = status;
    r.headers.emplace("Location", location.toString(QUrl::FullyEncoded).toStdString());
    r.headers.emplace("Content-Type", "text/plain");
    return r;
}

// Like paced() and cut(), this changes a copy, so the calls can be chained and the original reply
// reused.
TestService::Reply TestService::Reply::framed(Framing how) const
{
    Reply r = *this;
    r.framing = how;
    return r;
}

TestService::Reply TestService::Reply::paced(std::size_t bytes, std::chrono::milliseconds interval) const
{
    Reply r = *this;
    r.pace = Pace{bytes, interval};
    return r;
}

TestService::Reply TestService::Reply::cut(std::size_t after) const
{
    Reply r = *this;
    r.cutAfter = after;
    return r;
}

bool TestService::ReceivedRequest::hasHeader(const std::string &name) const
{
    return headers.count(lower(name)) > 0;
}

// An absent header and an empty one both give an empty string; hasHeader() tells them apart.
std::string TestService::ReceivedRequest::header(const std::string &name) const
{
    const auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

TestService::TestService(std::string host) : server_(std::make_unique<httplib::Server>()), host_(std::move(host))
{
    // Bodies are counted and hashed as they arrive; only small ones are kept.
    auto handler = [this](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        ReceivedRequest received;
        QCryptographicHash sha256(QCryptographicHash::Sha256);
        reader([&](const char *data, std::size_t length) {
            sha256.addData(QByteArrayView(data, qsizetype(length)));
            received.bodySize += length;
            if (received.bodySize <= keptBodyLimit)
                received.body.append(data, length);
            return true;
        });
        // The kept body is whole or empty, not a prefix; size and hash still cover all the bytes.
        if (received.bodySize > keptBodyLimit)
            received.body.clear();
        received.bodySha256 = sha256.result().toHex().toStdString();
        received.method = req.method;
        received.path = req.path;
        received.target = req.target;
        for (const auto &[k, v] : req.params)
            received.query.emplace(k, v);
        for (const auto &[k, v] : req.headers)
            received.headers.emplace(lower(k), v);

        Reply reply;
        bool scripted = false;
        {
            // Held just while logging and choosing the reply, which is copied out. A delayed or
            // paced reply therefore holds up neither other requests nor a test that reads the log.
            std::lock_guard lock(mutex_);
            // Logged before the lookup, so requests without a script are recorded too.
            log_.push_back(received);
            const auto it = scripts_.find(req.method + " " + req.path);
            if (it != scripts_.end()) {
                Script &script = it->second;
                // The last reply repeats: with three replies, requests get numbers 0, 1, 2, 2 and
                // so on.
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
        // The content type is handed over together with the body in writeBody(); setting it here
        // as well would send the header twice.
        for (const auto &[k, v] : reply.headers)
            if (k != "Content-Type")
                res.set_header(k.c_str(), v);
        writeBody(reply, res);
    };
    // The library gives GET handlers no content reader, so a stub that delivers nothing stands in.
    // Such a request is logged with size 0 and the hash of empty input.
    server_->Get(".*", [handler](const httplib::Request &req, httplib::Response &res) {
        handler(req, res,
                httplib::ContentReader([](httplib::ContentReceiver) { return true; },
                                       [](httplib::MultipartContentHeader, httplib::ContentReceiver) { return true; }));
    });
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    // A client starved on a busy machine may pause longer than httplib's 5 s between two reads or writes; like
    // a real server, the service gives it the client's own transfer timeout before it drops the connection.
    server_->set_read_timeout(std::chrono::seconds(60));
    server_->set_write_timeout(std::chrono::seconds(60));
    // The system picks a free port, so services running side by side do not collide. Binding comes
    // before the thread starts, so a failure throws with no thread left to join.
    port_ = server_->bind_to_any_port(host_);
    if (port_ <= 0)
        throw std::runtime_error("test service could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits until the server runs, because stop() has no effect on one that has not started, and
    // the destructor's join would then hang.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestService::~TestService()
{
    // Stopping first lets the listening call return; joining before that would block.
    server_->stop();
    thread_.join();
}

QString TestService::baseURL() const
{
    return QStringLiteral("http://%1:%2").arg(QString::fromStdString(host_)).arg(port_);
}

QUrl TestService::url(const QString &path) const
{
    // The path is appended as it stands, so it should begin with a slash.
    return QUrl(baseURL() + path);
}

void TestService::on(const std::string &method, const std::string &path, Reply reply)
{
    onSequence(method, path, {std::move(reply)});
}

// Replaces an earlier script for the same method and path and starts at its first reply. The list
// must hold at least one. The path is matched without its query.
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

std::vector<TestService::ReceivedRequest> TestService::requestsTo(const std::string &path) const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedRequest> found;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(found),
                 [&](const ReceivedRequest &request) { return request.path == path; });
    return found;
}

std::size_t TestService::requestCount() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

// Scripts and their positions stay, so a sequence continues where it was.
void TestService::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Uses the same table and wrap-around as the sender, so a test can check received bytes without
// storing the whole body: offset 65521 gives byte 0 again.
char TestService::generatedByte(std::size_t offset)
{
    return generatedTable()[offset % generatedPeriod];
}

QByteArray TestService::generatedBody(std::size_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (std::size_t i = 0; i < size; ++i)
        bytes[qsizetype(i)] = generatedByte(i);
    return bytes;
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
