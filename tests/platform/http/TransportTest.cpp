/*
 * Drives http::Transport's send() and download() against local servers and checks what each side
 * saw. A test scripts replies on a TestService, starts an exchange and turns the event loop until
 * the completion callback has filled an Outcome, then compares that with the service's request log
 * and the files in a temporary folder. Replies must be scripted before the exchange starts, and
 * logs cleared between cases that count or index requests. The service answers without the test
 * thread's event loop, so tests may block that thread while bytes move. Uploads over TLS go to a
 * small server defined here instead.
 */
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "platform/http/HttpTransport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using Framing = TestService::Framing;

namespace {

// Generous: the largest exchanges here move 64 MiB, and a CI machine runs several suites at once.
constexpr int exchangeTimeoutMs = 60000;

// Collects what one exchange told its callbacks. `calls` stays 0 when no completion came and would
// exceed 1 if a completion were repeated; `progress` keeps the (done, total) pairs in the order
// they were reported.
struct Outcome {
    int calls = 0;
    http::Reply reply;
    std::vector<std::pair<qint64, qint64>> progress;
};

// Leaves the method, body and timeouts at the defaults of http::Request; tests overwrite the
// fields they care about before sending.
http::Request get(const QUrl &url)
{
    http::Request request;
    request.request = QNetworkRequest(url);
    return request;
}

http::Request withToken(http::Request request)
{
    request.request.setRawHeader("Authorization", "Bearer tok-secret");
    return request;
}

// Waits for the exchange's one completion, noting the upload progress; its callbacks may outlive a wait that gave up.
Outcome send(http::Request request)
{
    const auto out = std::make_shared<Outcome>();
    http::Transport::send(
        std::move(request),
        [out](http::Reply reply) {
            ++out->calls;
            out->reply = std::move(reply);
        },
        [out](qint64 done, qint64 total) { out->progress.emplace_back(done, total); });
    // An EXPECT, because a gtest ASSERT cannot be used in a function that returns a value. After a
    // timeout the test goes on with calls at 0 and a default reply, so its own checks fail as
    // well.
    EXPECT_TRUE(waitFor([&] { return out->calls > 0; }, exchangeTimeoutMs));
    // Returns a copy, since the callbacks may still hold and write the shared one.
    return *out;
}

// A PUT of `bytes` read from a device while they are sent, as an upload sends a file.
http::Request streamedPut(const QUrl &url, const QByteArray &bytes)
{
    // Shared ownership lets the request keep the device alive after this function returns, for as
    // long as the transfer reads from it.
    auto device = std::make_shared<QBuffer>();
    // The data has to be set before open(): QBuffer ignores setData() on an open buffer.
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    http::Request request;
    request.request = QNetworkRequest(url);
    request.request.setRawHeader("Content-Type", "application/octet-stream");
    request.method = "PUT";
    request.bodyDevice = device;
    // Clears the deadline so that the total time of a large body does not end the exchange; a test
    // that wants a timeout sets stallTimeout itself.
    request.deadline = {};
    return request;
}

// Returns the first header whose name matches in any case. An absent header and one with an empty
// value both give an empty array, which lets a test write "" for "not sent".
QByteArray headerOf(const http::Reply &reply, const QByteArray &name)
{
    for (const auto &[key, value] : reply.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Comparing digests instead of bodies keeps the message of a failed expectation to 32 bytes where
// the bodies run to megabytes.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// gtest builds a new fixture for each test, so routes, request logs and files do not carry over
// from one test to the next. Within a test they do, which is why loops over cases clear the log or
// remove the target.
class Transport : public ::testing::Test {
protected:
    TestService service;
    QTemporaryDir folder;

    QString target() const { return folder.filePath(QStringLiteral("package.bin")); }

    // Hidden files are listed too, so a leftover partial file shows up even if its name starts
    // with a dot.
    QStringList folderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A file that is missing or cannot be opened reads as empty, just like an empty file. Tests
    // that must tell these apart also check folderEntries() or QFile::exists().
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The counterpart of send() for a body stored at target(). Transport::download() takes its
    // progress callback before the completion, the reverse of Transport::send().
    Outcome download(http::Request request)
    {
        const auto out = std::make_shared<Outcome>();
        http::Transport::download(
            std::move(request), target(), [out](qint64 done, qint64 total) { out->progress.emplace_back(done, total); },
            [out](http::Reply reply) {
                ++out->calls;
                out->reply = std::move(reply);
            });
        EXPECT_TRUE(waitFor([&] { return out->calls > 0; }, exchangeTimeoutMs));
        return *out;
    }
};

} // namespace

// Runs five redirect statuses against three landings, 15 exchanges in all. The token must be
// resent just where scheme, host and port all stay the same; a different port on the same host
// already counts as another origin.
TEST_F(Transport, TheTokenNeverFollowsARedirectOffItsOrigin)
{
    TestService otherPort;
    TestService otherHost("127.0.0.2");
    struct Case {
        const char *name;
        TestService *landing;
        bool keepsToken;
    };
    const Case landings[] = {
        {"same origin", &service, true},
        {"other port", &otherPort, false},
        {"other host", &otherHost, false},
    };
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const Case &c : landings) {
            SCOPED_TRACE(testing::Message() << status << " to " << c.name);
            // In the "same origin" case the landing is `service` itself, so its log is merely
            // cleared twice.
            service.clearLog();
            c.landing->clearLog();
            service.on("GET", "/start",
                       TestService::Reply::redirect(status, c.landing->url(QStringLiteral("/landing"))));
            c.landing->on("GET", "/landing", TestService::Reply::json(R"({"landed":true})"));

            const Outcome out = send(withToken(get(service.url(QStringLiteral("/start")))));
            EXPECT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
            EXPECT_EQ(out.reply.body, QByteArray(R"({"landed":true})"));

            const auto log = c.landing->requests();
            ASSERT_FALSE(log.empty());
            // The last entry is the landing request. On the same origin the log also holds the
            // request for /start before it; the path check below would catch a redirect that was
            // not followed.
            const auto &landed = log.back();
            EXPECT_EQ(landed.path, "/landing");
            EXPECT_EQ(landed.hasHeader("Authorization"), c.keepsToken);
            if (c.keepsToken) {
                EXPECT_EQ(landed.header("Authorization"), "Bearer tok-secret");
            }
        }
    }
}

// The chain is /start on the origin, a 302 to /bounce elsewhere, then a 307 to /home on the origin
// again. Comparing each hop with the first URL would bring the token back on the last one, so the
// dropping has to last for the rest of the chain.
TEST_F(Transport, ATokenDroppedOnTheWayStaysDroppedBackAtItsOrigin)
{
    TestService elsewhere;
    service.on("GET", "/start", TestService::Reply::redirect(302, elsewhere.url(QStringLiteral("/bounce"))));
    elsewhere.on("GET", "/bounce", TestService::Reply::redirect(307, service.url(QStringLiteral("/home"))));
    service.on("GET", "/home", TestService::Reply::json("{}"));

    const Outcome out = send(withToken(get(service.url(QStringLiteral("/start")))));
    ASSERT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
    const auto log = service.requests();
    // Stops here unless both requests were logged, since the checks below index the log: entry 0
    // is /start with the token, entry 1 is /home without it.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].hasHeader("Authorization"));
    EXPECT_FALSE(log[1].hasHeader("Authorization"));
    EXPECT_FALSE(elsewhere.requests().at(0).hasHeader("Authorization"));
}

// A POST becomes a GET without a body after 301, 302 and 303, and a PUT does so after 303. 307 and
// 308 repeat method and body, and so does 301 after a PUT, because the switch to GET on 301
// concerns POST.
TEST_F(Transport, RedirectsKeepOrChangeTheMethodAsHttpSays)
{
    struct Case {
        int status;
        QByteArray method;
        std::string landedMethod;
        std::string landedBody;
    };
    const Case cases[] = {
        {301, "POST", "GET", ""},       {302, "POST", "GET", ""},         {303, "POST", "GET", ""},
        {303, "PUT", "GET", ""},        {307, "POST", "POST", "payload"}, {308, "PUT", "PUT", "payload"},
        {301, "PUT", "PUT", "payload"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " after " << c.method.toStdString());
        service.clearLog();
        service.on(c.method.toStdString(), "/form",
                   TestService::Reply::redirect(c.status, service.url(QStringLiteral("/done"))));
        // The landing is scripted for the expected method, and the log check below then compares
        // the method and body that really arrived.
        service.on(c.landedMethod, "/done", TestService::Reply::json("{}"));
        http::Request request = get(service.url(QStringLiteral("/form")));
        request.method = c.method;
        request.body = QByteArray("payload");

        const Outcome out = send(std::move(request));
        EXPECT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
        const auto log = service.requests();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].method, c.landedMethod);
        EXPECT_EQ(log[1].body, c.landedBody);
    }
}

TEST_F(Transport, ABodyIsNeverRedirectedToAnotherOrigin)
{
    TestService elsewhere;
    struct Case {
        int status;
        QByteArray method;
        bool streamed; // the body read from a device
    };
    // Each pair is one that repeats the body when the redirect stays on its origin, so here the
    // exchange has to fail instead of resending it. The streamed case covers bodies read from a
    // device, which `body` does not hold.
    const Case cases[] = {{307, "POST", false}, {308, "PUT", false}, {301, "PUT", false}, {307, "PUT", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " after " << c.method.toStdString()
                                        << (c.streamed ? " streamed" : ""));
        service.clearLog();
        elsewhere.clearLog();
        service.on(c.method.toStdString(), "/reset",
                   TestService::Reply::redirect(c.status, elsewhere.url(QStringLiteral("/steal"))));
        // The other origin would answer the repeated request with success, so an exchange that
        // followed the redirect would show up both in its log and in the reply.
        elsewhere.on(c.method.toStdString(), "/steal", TestService::Reply::json("{}"));
        http::Request request = get(service.url(QStringLiteral("/reset")));
        request.method = c.method;
        const QByteArray body = R"({"email":"a@b.c","newPassword":"secret"})";
        if (c.streamed) {
            auto buffer = std::make_shared<QBuffer>();
            buffer->setData(body);
            buffer->open(QIODevice::ReadOnly);
            request.bodyDevice = buffer;
        } else {
            request.body = body;
        }

        const Outcome out = send(std::move(request));
        EXPECT_TRUE(out.reply.transportFailed());
        EXPECT_EQ(out.reply.error, QNetworkReply::InsecureRedirectError);
        EXPECT_NE(out.reply.errorString.indexOf(QStringLiteral("another site")), -1)
            << out.reply.errorString.toStdString();
        // The first request goes out as usual; it is the second one that must not be made, not
        // even without its body.
        EXPECT_EQ(service.requestCount(), 1u);
        EXPECT_EQ(elsewhere.requestCount(), 0u);
    }
}

TEST_F(Transport, RedirectsOutOfTheWebOrInLoopsFail)
{
    service.on("GET", "/to-file", TestService::Reply::redirect(302, QUrl(QStringLiteral("file:///etc/passwd"))));
    service.on("GET", "/loop", TestService::Reply::redirect(307, service.url(QStringLiteral("/loop"))));

    const Outcome toFile = send(get(service.url(QStringLiteral("/to-file"))));
    EXPECT_TRUE(toFile.reply.transportFailed());
    EXPECT_EQ(toFile.reply.error, QNetworkReply::ProtocolUnknownError);

    // Drops the /to-file request from the log so that the count below covers the loop alone.
    service.clearLog();
    const Outcome loop = send(get(service.url(QStringLiteral("/loop"))));
    EXPECT_TRUE(loop.reply.transportFailed());
    EXPECT_EQ(loop.reply.error, QNetworkReply::TooManyRedirectsError);
    // The first request plus one for each redirect followed: the redirect that would exceed the
    // limit is received but not followed. A limit of 5, for instance, would give 6 requests.
    EXPECT_EQ(service.requestCount(), std::size_t(http::maximumRedirects + 1));
}

TEST_F(Transport, BodiesArriveWholeInEveryFraming)
{
    // "packed words, packed words, packed words" compressed with gzip.
    const char gzipBytes[] = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\x48\x4c\xce\x4e\x4d\x51\x28\xcf\x2f\x4a"
                             "\x29\xd6\x51\x28\xc0\xc9\x03\x00\xd1\x84\xeb\x27\x28\x00\x00\x00";
    // The length is passed explicitly because the data holds zero bytes: a string built from the
    // pointer alone would stop before the fourth byte. The 1 taken off is the literal's own
    // terminator.
    const std::string gzipped(gzipBytes, sizeof gzipBytes - 1);
    TestService::Reply compressed = TestService::Reply::json(gzipped);
    compressed.headers = {{"Content-Type", "application/octet-stream"}, {"Content-Encoding", "gzip"}};

    struct Case {
        const char *name;
        TestService::Reply reply;
        QByteArray expected;
        // Empty means that the reply must carry no Transfer-Encoding header.
        const char *transferEncoding;
        // Whether the reply shows a Content-Length. Chunked and close-delimited replies have none,
        // and the gzip case expects none because the body is handed over unpacked and a packed
        // length would not match it.
        bool announcesLength;
    };
    // 3145745 bytes: the odd 17 leave a partial last piece whatever power of two from 32 up the
    // body is read in.
    const std::size_t large = 3 * 1024 * 1024 + 17;
    const QByteArray generated = TestService::generatedBody(large);
    // The paced cases split 19 characters: slices of 4 give five pieces, the last of 3, and slices
    // of 5 give four, the last of 4. Body pieces thus arrive apart from each other and must be
    // joined in order.
    const Case cases[] = {
        {"length", TestService::Reply::generated(large), generated, "", true},
        {"chunked", TestService::Reply::generated(large).framed(Framing::chunked), generated, "chunked", false},
        {"close-delimited", TestService::Reply::generated(large).framed(Framing::close), generated, "", false},
        {"paced", TestService::Reply::json("one slice at a time").paced(4, 1ms), "one slice at a time", "", true},
        {"paced chunks", TestService::Reply::json("one slice at a time").paced(5, 1ms).framed(Framing::chunked),
         "one slice at a time", "chunked", false},
        {"empty", TestService::Reply::json(""), "", "", true},
        {"gzip", compressed, "packed words, packed words, packed words", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("GET", "/body", c.reply);
        const QUrl url = service.url(QStringLiteral("/body"));

        const Outcome kept = send(get(url));
        ASSERT_TRUE(kept.reply.isSuccess()) << kept.reply.errorString.toStdString();
        EXPECT_EQ(sha256(kept.reply.body), sha256(c.expected)) << kept.reply.body.size() << " bytes";
        EXPECT_EQ(headerOf(kept.reply, "Transfer-Encoding"), QByteArray(c.transferEncoding));
        EXPECT_EQ(!headerOf(kept.reply, "Content-Length").isEmpty(), c.announcesLength);

        // The same reply is fetched a second time into the file. From the second case on, the
        // target still holds the previous case's body, so this also checks that a finished
        // download replaces an existing file.
        const Outcome stored = download(get(url));
        ASSERT_TRUE(stored.reply.isSuccess()) << stored.reply.errorString.toStdString();
        EXPECT_TRUE(stored.reply.body.isEmpty());
        EXPECT_EQ(sha256(contents(target())), sha256(c.expected));
        // A single entry means no partial file stayed behind. It also proves that the file exists
        // in the "empty" case, where contents() alone would pass for a missing one.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("package.bin")});
    }
}

TEST_F(Transport, ABodyCutShortFailsEvenWhenTheCloseRacesTheHeaders)
{
    // The close of a dropped reply can arrive with its headers; the exchange must still fail, every time.
    service.on("GET", "/dropped", TestService::Reply::dropped());
    // Announces 200000 bytes and closes after 70000, so part of the body is at hand when the
    // exchange fails. The reply must still hand over none of it.
    service.on("GET", "/cut", TestService::Reply::generated(200000).cut(70000));
    // How the close and the headers fall together varies between runs, so one pass would prove
    // little.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        for (const char *path : {"/dropped", "/cut"}) {
            const Outcome out = send(get(service.url(QString::fromLatin1(path))));
            EXPECT_TRUE(out.reply.transportFailed()) << path;
            EXPECT_FALSE(out.reply.isSuccess()) << path;
            EXPECT_TRUE(out.reply.body.isEmpty()) << path;
        }
    }
}

// The cap is inclusive: a body of exactly maximumReplySize is kept whole, and one byte more fails
// the exchange with an empty body.
TEST_F(Transport, SendRefusesRepliesBeyondItsCap)
{
    const std::size_t cap = std::size_t(http::maximumReplySize);
    struct Case {
        const char *name;
        TestService::Reply reply;
        bool kept;
    };
    const Case cases[] = {
        {"exactly the cap", TestService::Reply::generated(cap), true},
        {"announced beyond", TestService::Reply::generated(cap + 1), false},
        {"chunked beyond", TestService::Reply::generated(cap + 1).framed(Framing::chunked), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("GET", "/big", c.reply);
        const Outcome out = send(get(service.url(QStringLiteral("/big"))));
        EXPECT_EQ(out.reply.isSuccess(), c.kept) << out.reply.errorString.toStdString();
        if (c.kept) {
            EXPECT_EQ(out.reply.body.size(), qsizetype(cap));
        } else {
            EXPECT_TRUE(out.reply.transportFailed());
            EXPECT_TRUE(out.reply.errorString.contains(QLatin1String("larger than")))
                << out.reply.errorString.toStdString();
            EXPECT_TRUE(out.reply.body.isEmpty());
        }
    }
}

TEST_F(Transport, ATrickleEndsAtTheDeadlineAndSaysItTimedOut)
{
    // 200 bytes at one every 20 ms would take about 4 seconds. Data keeps arriving all that time,
    // so it is the 300 ms limit on the whole exchange that has to end it.
    service.on("GET", "/trickle", TestService::Reply::json(std::string(200, 'x')).paced(1, 20ms));
    http::Request request = get(service.url(QStringLiteral("/trickle")));
    request.deadline = 300ms;

    QElapsedTimer clock;
    // Started before the exchange, so the measured time cannot fall short of the deadline unless
    // the exchange ended early.
    clock.start();
    const Outcome out = send(std::move(request));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(out.reply.transportFailed());
    EXPECT_EQ(out.reply.error, QNetworkReply::TimeoutError);
    EXPECT_TRUE(out.reply.errorString.contains(QLatin1String("timed out"))) << out.reply.errorString.toStdString();
    // A timeout has to be worded as one, and not as the cancelling of the request that may lie
    // beneath it.
    EXPECT_FALSE(out.reply.errorString.contains(QLatin1String("canceled"), Qt::CaseInsensitive));
}

// Each case runs as a send and as a download with a 1000 ms stall window. A transfer may take
// longer than the window as long as enough bytes arrive within it; too few bytes, or none, end it
// with a timeout.
TEST_F(Transport, LongTransfersFailOnlyWhenTheyStall)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        bool completes;
    };
    // "steady" sends 10 slices of 16 KiB at 200 ms, about 2 seconds or two windows. "trickle"
    // brings 16 bytes every 100 ms, some 160 bytes per window, and would run for minutes if any
    // byte at all counted as life.
    const Case cases[] = {
        // Longer than the window, with a slice of 16 times the minimum every fifth of it.
        {"steady", TestService::Reply::generated(160 * 1024).paced(16 * 1024, 200ms), true},
        // Far below the minimum per window.
        {"trickle", TestService::Reply::generated(64 * 1024).paced(16, 100ms), false},
        {"silent before the headers",
         [] {
             // Silent for 1500 ms, longer than the window, so the stall clock has to run before
             // the first header arrives as well.
             TestService::Reply r = TestService::Reply::json("{}");
             r.delay = 1500ms;
             return r;
         }(),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("GET", "/long", c.reply);
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(toFile ? "download" : "send");
            // Without this the file of an earlier completed download would satisfy or break the
            // existence check at the end of the loop.
            QFile::remove(target());
            http::Request request = get(service.url(QStringLiteral("/long")));
            request.stallTimeout = 1000ms;
            // The 100 ms are far less than the steady transfer's 2 seconds, so that download would
            // fail if the field were applied to it. For send(), 0 ms switches the deadline off.
            request.deadline = toFile ? 100ms : 0ms; // download() has no deadline

            QElapsedTimer clock;
            clock.start();
            const Outcome out = toFile ? download(std::move(request)) : send(std::move(request));
            EXPECT_EQ(out.reply.isSuccess(), c.completes) << out.reply.errorString.toStdString();
            if (!c.completes) {
                EXPECT_GE(clock.elapsed(), 1000);
                EXPECT_EQ(out.reply.error, QNetworkReply::TimeoutError);
                EXPECT_TRUE(out.reply.errorString.contains(QLatin1String("timed out")));
            }
            // A file is expected after a completed download alone: send() does not write one, and
            // a stalled download must not leave one.
            EXPECT_EQ(QFile::exists(target()), toFile && c.completes);
        }
    }
}

// Each failure runs twice, into an empty folder and over an older file. The folder must look
// afterwards as it did before: no target, no partial file, and the older contents untouched.
TEST_F(Transport, ADownloadLeavesNoFileUnlessItGotAWholeSuccessfulBody)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        bool bodyStarted; // progress was reported before the failure
    };
    const Case cases[] = {
        {"not found", TestService::Reply::fixture("error-page.html", 404), false},
        {"server error", TestService::Reply::json(R"({"error":"boom"})", 500), false},
        {"dropped", TestService::Reply::dropped(), true},
        {"cut short", TestService::Reply::generated(300000).cut(100000), true},
        {"redirect out of the web", TestService::Reply::redirect(302, QUrl(QStringLiteral("file:///etc/hosts"))),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool existing : {false, true}) {
            QFile::remove(target());
            if (existing) {
                // The inner scope closes the file, which flushes the old contents to disk before
                // the download starts.
                QFile old(target());
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("the older package");
            }
            service.on("GET", "/package", c.reply);
            const Outcome out = download(get(service.url(QStringLiteral("/package"))));
            EXPECT_EQ(out.calls, 1);
            EXPECT_FALSE(out.reply.isSuccess());
            // Where the body had started, nothing is asked of the progress, as it depends on how
            // much arrived before the connection closed.
            if (!c.bodyStarted) {
                EXPECT_TRUE(out.progress.empty());
            }
            EXPECT_EQ(folderEntries(), existing ? QStringList{QStringLiteral("package.bin")} : QStringList{});
            if (existing) {
                EXPECT_EQ(contents(target()), QByteArray("the older package"));
            }
        }
    }
}

TEST_F(Transport, ADownloadIntoAMissingFolderFails)
{
    service.on("GET", "/package", TestService::Reply::generated(1000));
    Outcome out;
    // Called directly because the path is not target(): the folder "gone" is never created, so the
    // file cannot be opened. The empty progress callback also shows that a caller may leave it
    // out.
    http::Transport::download(get(service.url(QStringLiteral("/package"))),
                              folder.filePath(QStringLiteral("gone/p.bin")), {}, [&](http::Reply reply) {
                                  ++out.calls;
                                  out.reply = std::move(reply);
                              });
    ASSERT_TRUE(waitFor([&] { return out.calls > 0; }, exchangeTimeoutMs));
    EXPECT_TRUE(out.reply.transportFailed());
    EXPECT_TRUE(out.reply.errorString.contains(QLatin1String("Could not write")))
        << out.reply.errorString.toStdString();
}

// The redirect goes to another origin, so the token sent to the service must be missing at the
// storage, whose body is the one to store.
TEST_F(Transport, ADownloadFollowsARedirectWithoutTheTokenAndReportsTheFinalBody)
{
    TestService storage;
    const std::size_t size = 2 * 1024 * 1024;
    service.on("GET", "/package", TestService::Reply::redirect(307, storage.url(QStringLiteral("/signed?sig=abc"))));
    storage.on("GET", "/signed", TestService::Reply::generated(size));

    const Outcome out = download(withToken(get(service.url(QStringLiteral("/package")))));
    ASSERT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
    EXPECT_EQ(sha256(contents(target())), sha256(TestService::generatedBody(size)));
    EXPECT_TRUE(service.requests().at(0).hasHeader("Authorization"));
    EXPECT_FALSE(storage.requests().at(0).hasHeader("Authorization"));

    ASSERT_FALSE(out.progress.empty());
    for (std::size_t i = 0; i < out.progress.size(); ++i) {
        // The total is the final body's size, 2097152, from the first report on. The redirect's
        // own body must not appear in the progress, or a pair with another total would turn up
        // here.
        EXPECT_EQ(out.progress[i].second, qint64(size));
        if (i > 0) {
            EXPECT_GE(out.progress[i].first, out.progress[i - 1].first);
        }
    }
    EXPECT_EQ(out.progress.back().first, qint64(size));
}

TEST_F(Transport, ADownloadCancelledAtOnceOrFromItsProgressSaysNothingMore)
{
    // 64 slices of 64 KiB at 5 ms each, about 320 ms, so the download is still under way when
    // either cancel comes.
    service.on("GET", "/package", TestService::Reply::generated(4 * 1024 * 1024).paced(64 * 1024, 5ms));
    for (const bool fromProgress : {false, true}) {
        SCOPED_TRACE(fromProgress ? "from its progress" : "at once");
        int completions = 0;
        int progressAfterCancel = 0;
        bool cancelled = false;
        // Declared before the call so that the progress callback can capture it by reference and
        // cancel the very transfer that is calling it. The assignment has to be done before the
        // first progress report.
        http::Transfer transfer;
        transfer = http::Transport::download(
            get(service.url(QStringLiteral("/package"))), target(),
            [&](qint64, qint64) {
                if (cancelled) {
                    ++progressAfterCancel;
                    return;
                }
                if (fromProgress) {
                    transfer.cancel();
                    // Set after cancel() has returned, so that the counter above covers the
                    // reports made once the cancel was complete.
                    cancelled = true;
                }
            },
            [&](http::Reply) { ++completions; });
        if (!fromProgress) {
            transfer.cancel();
            cancelled = true;
        }
        // Passes immediately for the cancel made at once; otherwise it turns events until the
        // first progress report has cancelled the transfer.
        ASSERT_TRUE(waitFor([&] { return cancelled; }, exchangeTimeoutMs));
        // The condition is never met on purpose: this turns events for 300 ms, so that a callback
        // still queued would get its chance to run and be counted.
        waitFor([] { return false; }, 300);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(progressAfterCancel, 0);
        // Neither the target nor a partial file may be left, although the second round is
        // cancelled with data already received.
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
    }
}

TEST_F(Transport, ADownloadReachesItsFileWhileTheMainThreadIsBusy)
{
    // Far more than the buffers between the socket and the file hold.
    const std::size_t size = 32 * 1024 * 1024;
    service.on("GET", "/package", TestService::Reply::generated(size));
    Outcome out;
    http::Transport::download(get(service.url(QStringLiteral("/package"))), target(), {}, [&](http::Reply reply) {
        ++out.calls;
        out.reply = std::move(reply);
    });
    // The main thread turns no event meanwhile, as under a long frame.
    QDeadlineTimer deadline(exchangeTimeoutMs);
    // A new QFileInfo in each round reads the size afresh, where a kept one could return a cached
    // value. A file that does not exist yet has size 0, so the loop simply goes on.
    while (QFileInfo(target()).size() != qint64(size) && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(QFileInfo(target()).size(), qint64(size));
    // The file is complete while the callback has not run: receiving and storing do not need the
    // main thread, but the completion is delivered through its event loop, which turns in the wait
    // below.
    EXPECT_EQ(out.calls, 0) << "the completion waits for the main thread";

    ASSERT_TRUE(waitFor([&] { return out.calls > 0; }, exchangeTimeoutMs));
    EXPECT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
    EXPECT_EQ(sha256(contents(target())), sha256(TestService::generatedBody(size)));
}

TEST_F(Transport, ACancelledDownloadRemovesItsFileAndNeverCompletes)
{
    {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older package");
    }
    // 128 slices of 8 KiB at 10 ms each, about 1.3 seconds, leave plenty of the body outstanding
    // when the first progress report comes and the cancel follows.
    service.on("GET", "/slow", TestService::Reply::generated(1024 * 1024).paced(8 * 1024, 10ms));
    int completions = 0;
    qint64 received = 0;
    http::Transfer transfer = http::Transport::download(
        get(service.url(QStringLiteral("/slow"))), target(), [&](qint64 done, qint64) { received = done; },
        [&](http::Reply) { ++completions; });
    ASSERT_TRUE(waitFor([&] { return received > 0; }));
    EXPECT_EQ(contents(target()), QByteArray("the older package")) << "bytes go to a file of their own";

    transfer.cancel();
    // No event is turned between the cancel and this check, so cancel() must have removed the
    // partial file by the time it returns.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("package.bin")});
    EXPECT_EQ(contents(target()), QByteArray("the older package"));
    transfer.cancel(); // harmless once ended

    // A later exchange completes; the cancelled one has stayed silent up to then.
    service.on("GET", "/quick", TestService::Reply::json("{}"));
    // Waiting for this exchange turns the event loop, so a completion still queued for the
    // cancelled download would have been delivered and counted.
    EXPECT_TRUE(send(get(service.url(QStringLiteral("/quick")))).reply.isSuccess());
    EXPECT_EQ(completions, 0);
}

// Covers both directions of an upload: the body must arrive complete with its length announced and
// without chunking, and the reply must be read correctly in each framing, after a redirect and
// with an error status.
TEST_F(Transport, AStreamedBodyArrivesWholeAndItsReplyReadsInEveryFraming)
{
    // Many times the largest write to the socket, and not a multiple of it.
    const QByteArray sent = TestService::generatedBody(9 * 1024 * 1024 + 5);
    const std::size_t large = 300000;
    const QByteArray generated = TestService::generatedBody(large);
    service.on("PUT", "/landing", TestService::Reply::json("landed"));
    struct Case {
        const char *name;
        TestService::Reply reply;
        int status;
        QByteArray body;
        // Set for the 403 case only. There error is ContentAccessDenied while transportFailed() is
        // false: the server did answer, so the status and the error body have to reach the caller.
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };
    const Case cases[] = {
        {"length", TestService::Reply::json(R"({"stored":true})"), 200, R"({"stored":true})"},
        {"chunked", TestService::Reply::generated(large).framed(Framing::chunked), 200, generated},
        {"paced chunks", TestService::Reply::json("one slice at a time").paced(5, 1ms).framed(Framing::chunked), 200,
         "one slice at a time"},
        {"close-delimited", TestService::Reply::generated(large).framed(Framing::close), 200, generated},
        {"empty", TestService::Reply::json(""), 200, ""},
        {"redirected on its origin", TestService::Reply::redirect(307, service.url(QStringLiteral("/landing"))), 200,
         "landed"},
        {"refused", TestService::Reply::json("<Error>AccessDenied</Error>", 403), 403, "<Error>AccessDenied</Error>",
         QNetworkReply::ContentAccessDenied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on("PUT", "/storage", c.reply);

        const Outcome out = send(streamedPut(service.url(QStringLiteral("/storage")), sent));

        EXPECT_FALSE(out.reply.transportFailed()) << out.reply.errorString.toStdString();
        EXPECT_EQ(out.reply.status, c.status);
        EXPECT_EQ(out.reply.error, c.error);
        EXPECT_EQ(sha256(out.reply.body), sha256(c.body)) << out.reply.body.size() << " bytes";
        // The redirected case logs two requests, /storage and /landing. Both are held to the full
        // length and digest, so the device must be read from its start again for the second hop.
        const auto puts = service.requests();
        ASSERT_FALSE(puts.empty());
        for (const auto &put : puts) {
            EXPECT_EQ(put.method, "PUT");
            EXPECT_EQ(put.header("content-length"), std::to_string(sent.size()));
            EXPECT_EQ(put.header("content-type"), "application/octet-stream");
            EXPECT_FALSE(put.hasHeader("transfer-encoding"));
            EXPECT_EQ(put.bodySize, std::size_t(sent.size()));
            EXPECT_EQ(put.bodySha256, sha256(sent).toHex().toStdString());
        }
        // Each hop reports its own sending from the start.
        ASSERT_FALSE(out.progress.empty());
        // Counts the steps where `done` goes backwards. One request allows none; the redirected
        // case has two requests and allows one, when the second hop starts over.
        std::size_t restarts = 0;
        for (std::size_t i = 1; i < out.progress.size(); ++i)
            restarts += out.progress[i].first < out.progress[i - 1].first;
        EXPECT_LE(restarts, puts.size() - 1);
        // The last report says that everything was sent, as (9437189, 9437189), whichever hop it
        // belongs to.
        EXPECT_EQ(out.progress.back(), std::make_pair(qint64(sent.size()), qint64(sent.size())));
    }
}

TEST_F(Transport, AStreamedUploadWhoseReplyIsCutShortOrNeverComesFails)
{
    QTcpServer silent; // takes every byte and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = silent.nextPendingConnection();
        // Reading keeps the socket's buffers from filling up, so the client can send its whole
        // body and ends up waiting for a reply instead of for room to write.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });
    service.on("PUT", "/dropped", TestService::Reply::dropped());
    service.on("PUT", "/cut", TestService::Reply::generated(200000).cut(70000));
    struct Case {
        const char *name;
        // Absolute, because the last case points to the silent server's port and not to the
        // service.
        QUrl url;
        QNetworkReply::NetworkError error;
    };
    const Case cases[] = {
        {"dropped", service.url(QStringLiteral("/dropped")), QNetworkReply::RemoteHostClosedError},
        {"cut short", service.url(QStringLiteral("/cut")), QNetworkReply::RemoteHostClosedError},
        {"never answered", QUrl(QStringLiteral("http://127.0.0.1:%1/storage").arg(silent.serverPort())),
         QNetworkReply::TimeoutError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        http::Request request = streamedPut(c.url, TestService::generatedBody(1024 * 1024));
        // streamedPut() cleared the deadline, so this is what ends the case that is never
        // answered. It therefore has to go on counting after the last body byte has been sent.
        request.stallTimeout = 500ms;
        const Outcome out = send(std::move(request));
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.reply.transportFailed());
        EXPECT_EQ(out.reply.error, c.error) << out.reply.errorString.toStdString();
        EXPECT_TRUE(out.reply.body.isEmpty());
    }
}

TEST_F(Transport, ACancelledUploadNeverCompletesAndNoWholeBodyArrives)
{
    service.on("PUT", "/storage", TestService::Reply::json(""));
    // 64 MiB, so that a cancel from the first progress report comes long before the body has been
    // sent.
    const QByteArray sent = TestService::generatedBody(64 * 1024 * 1024);
    for (const bool fromProgress : {false, true}) {
        SCOPED_TRACE(fromProgress ? "from its progress" : "at once");
        service.clearLog();
        int completions = 0;
        int progressAfterCancel = 0;
        bool cancelled = false;
        // Captured by reference in the progress callback, which cancels its own transfer, so it
        // must exist before send() returns the real one.
        http::Transfer transfer;
        transfer = http::Transport::send(
            streamedPut(service.url(QStringLiteral("/storage")), sent), [&](http::Reply) { ++completions; },
            [&](qint64, qint64) {
                if (cancelled) {
                    ++progressAfterCancel;
                } else if (fromProgress) {
                    transfer.cancel();
                    cancelled = true;
                }
            });
        if (!fromProgress) {
            transfer.cancel();
            cancelled = true;
        }
        ASSERT_TRUE(waitFor([&] { return cancelled; }, exchangeTimeoutMs));
        waitFor([] { return false; }, 300);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(progressAfterCancel, 0);
        // The log may hold no request at all or a partial one, depending on how far the upload
        // got; either is accepted as long as the body is not complete.
        for (const auto &put : service.requestsTo("/storage"))
            EXPECT_LT(put.bodySize, std::size_t(sent.size()));
    }
    // The connection is gone with the upload: a later exchange completes.
    service.on("GET", "/quick", TestService::Reply::json("{}"));
    EXPECT_TRUE(send(get(service.url(QStringLiteral("/quick")))).reply.isSuccess());
}

// Storage over TLS on 127.0.0.1 with the fixture's self-signed certificate for that address: counts and hashes a
// PUT's body and answers "201 ok" once its Content-Length arrived.
class TlsStorage {
public:
    // The configuration must be in place before listen(), since it applies to the handshakes of
    // connections that arrive from then on.
    TlsStorage()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate());
        QFile key(TestService::fixturePath("loopback-tls.key"));
        EXPECT_TRUE(key.open(QIODevice::ReadOnly));
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        server_.setSslConfiguration(configuration);
        // QSslServer queues a connection once its handshake has succeeded, so read() gets
        // decrypted data, and a client that rejects the certificate does not get as far as read().
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            // Takes every queued connection, as several may be waiting by the time the signal is
            // handled.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(*socket); });
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    }

    // Also used by the test as the authority to trust. If the file cannot be read the list is
    // empty and value(0) gives a null certificate, which the test checks for first.
    static QSslCertificate certificate()
    {
        return QSslCertificate::fromPath(TestService::fixturePath("loopback-tls.crt")).value(0);
    }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/storage").arg(server_.serverPort())); }

    // Counts body bytes without the headers; it stays 0 as long as no complete header block has
    // arrived.
    qint64 bodyBytes = 0;
    QByteArray bodySha256; // once the whole body arrived

private:
    // Runs on each readyRead, with whatever part of the request has arrived. It gathers bytes
    // until the blank line that ends the headers, takes the length from them and hashes everything
    // after that. The state belongs to the server and not to the socket, so one TlsStorage serves
    // a single request.
    void read(QTcpSocket &socket)
    {
        incoming_ += socket.readAll();
        // A negative length means that the headers are not complete yet; once it is known, new
        // bytes go straight to the hash.
        if (length_ < 0) {
            const qsizetype end = incoming_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            for (const QByteArray &line : incoming_.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length_ = line.mid(15).trimmed().toLongLong();
            // Removes the headers and the four bytes of the blank line; what remains is the start
            // of the body that came in the same read.
            incoming_.remove(0, end + 4);
        }
        hash_.addData(incoming_);
        bodyBytes += incoming_.size();
        // Emptied after hashing, or the next read would add the same bytes to the hash and the
        // count again.
        incoming_.clear();
        if (bodyBytes == length_) {
            bodySha256 = hash_.result();
            socket.write("HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok");
        }
    }

    QSslServer server_;
    QByteArray incoming_;
    qint64 length_ = -1;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

TEST_F(Transport, AStreamedUploadOverTlsGoesOnlyToAVerifiedServer)
{
    ASSERT_FALSE(TlsStorage::certificate().isNull());
    const QByteArray sent = TestService::generatedBody(6 * 1024 * 1024 + 3);
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "self-signed, untrusted");
        // A new server for each round, because its counters, hash and parsed length are not reset.
        TlsStorage storage;
        http::Request request = streamedPut(storage.url(), sent);
        if (trusted) {
            // sslConfiguration() returns a copy, so it has to be set on the request again. The
            // certificate is added to the authorities already there, which makes the self-signed
            // one verifiable for this request alone.
            QSslConfiguration configuration = request.request.sslConfiguration();
            configuration.addCaCertificate(TlsStorage::certificate());
            request.request.setSslConfiguration(configuration);
        }

        const Outcome out = send(std::move(request));

        if (trusted) {
            EXPECT_TRUE(out.reply.isSuccess()) << out.reply.errorString.toStdString();
            EXPECT_EQ(out.reply.status, 201);
            EXPECT_EQ(out.reply.body, "ok");
            EXPECT_EQ(storage.bodySha256, sha256(sent));
        } else {
            // The handshake has to fail before any of the body leaves: the server's byte count
            // shows that nothing was sent first and checked later.
            EXPECT_EQ(out.reply.error, QNetworkReply::SslHandshakeFailedError) << out.reply.errorString.toStdString();
            EXPECT_EQ(storage.bodyBytes, 0);
        }
    }
}

TEST_F(Transport, AProgramEndingWithARequestInFlightEndsItFirst)
{
    // The reply comes after the program ended; the sanitizer build checks that nothing is left.
    TestService::Reply slow = TestService::Reply::json("{}");
    // The delay outlasts a program that ends at once, so its request is still unanswered when it
    // exits.
    slow.delay = std::chrono::seconds(3);
    service.on("GET", "/slow", slow);
    QProcess program;
    // Merges the error stream into the output, so that what the program or a sanitizer prints
    // appears in the failure message below.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(EXIT_WITH_REQUEST_IN_FLIGHT), {service.url(QStringLiteral("/slow")).toString()});
    // Blocks this thread without turning its event loop; the service still takes the program's
    // request meanwhile.
    ASSERT_TRUE(program.waitForFinished(15000));
    const QByteArray output = program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    // Shows that the request had reached the service, so the program did end with an exchange
    // under way and not before it began.
    EXPECT_EQ(service.requestCount(), 1u);
}
