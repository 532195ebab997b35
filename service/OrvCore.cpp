/*
 * Sends the service's HTTP requests and turns each outcome into a callback. dataTask, statusTask
 * and the templated jsonDataTask all go through send, which checks the address, builds the
 * headers, adds the token where the origin allows it and hands the request to the transport. The
 * reply is then sorted into transport failure, status failure or success. The reportFailures flag
 * decides whether a failure passes through reportFailure, with its log line and
 * handleNetworkError, or goes straight to the caller's handler. The core is held weakly while a
 * request is under way, so the reply code must cope with a null self.
 */
#include "service/OrvCore.h"

#include "service/ServiceOrigin.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>

namespace {

// Gives the bytes as text, or nullopt when they hold invalid UTF-8, so that binary data is not
// passed on as replacement characters. Empty input gives an empty string, not nullopt.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // The decoder converts lazily: it runs when its result becomes a QString, so hasError tells
    // nothing before that assignment.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Runs work on the main thread after the current call returns.
void deliverLater(std::function<void()> work)
{
    mainthread::post(http::Transport::manager(), std::move(work));
}

} // namespace

QByteArray OrvCore::operatingSystemHeader()
{
    // Minor and patch are optional and whatever follows the numbers is ignored: "6.8.0-45-generic"
    // gives 6, 8 and 0, while "14.5" leaves the third group empty.
    const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
#if defined(Q_OS_MACOS)
    const QString name = QStringLiteral("macOS");
    const auto match = numbers.match(QSysInfo::productVersion());
#else
    const QString name = QStringLiteral("Linux");
    const auto match = numbers.match(QSysInfo::kernelVersion());
#endif
    // Groups that took no part in the match are captured as empty and become 0, so "14.5" is sent
    // as 14, 5, 0 and a version without leading digits as 0, 0, 0.
    auto part = [&](int i) { return match.captured(i).isEmpty() ? QStringLiteral("0") : match.captured(i); };
    return QStringLiteral("%1 OperatingSystemVersion(majorVersion: %2, minorVersion: %3, patchVersion: %4)")
        .arg(name, part(1), part(2), part(3))
        .toUtf8();
}

void OrvCore::addClientHeaders(QNetworkRequest &request)
{
    // When the application reports no version, the one compiled in takes its place, so the header
    // still carries a value.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(PELMOX_VERSION);
    request.setRawHeader("Binary-Version", version.toUtf8());
    request.setRawHeader("Operating-System", operatingSystemHeader());
}

void OrvCore::dataTask(const QUrl &url, const std::optional<QString> &token, const QString &method,
                       const std::optional<QByteArray> &body, std::function<void(bool)> completion)
{
    // Both handlers below need the same completion, and a moved std::function can go to just one
    // of them, so they share it. One of the two runs for a request.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(completion));
    send(
        url, token, method, body,
        [done](const http::Reply &reply, OrvCore *) {
            // send treats the whole 2xx range as success, so a 204 arrives here and still
            // completes with false.
            if (*done)
                (*done)(reply.status == 200);
        },
        [done](const RequestError &) {
            if (*done)
                (*done)(false);
        },
        false);
}

// Passing false for reportFailures keeps handleNetworkError and the failure log line out of it. A
// 401 to a request that carried the token still calls tokenRejected, because send does that before
// it looks at the flag.
void OrvCore::statusTask(const QUrl &url, const std::optional<QString> &token, const QString &method,
                         const std::optional<QByteArray> &body,
                         std::function<void(std::optional<RequestError>)> completion)
{
    auto done = std::make_shared<std::function<void(std::optional<RequestError>)>>(std::move(completion));
    send(
        url, token, method, body,
        [done](const http::Reply &, OrvCore *) {
            if (*done)
                (*done)(std::nullopt);
        },
        [done](const RequestError &error) {
            if (*done)
                (*done)(error);
        },
        false);
}

void OrvCore::send(const QUrl &url, const std::optional<QString> &token, const QString &method,
                   const std::optional<QByteArray> &body, ReplyHandler onSuccess,
                   std::function<void(const RequestError &)> errorHandler, bool reportFailures)
{
    // Captured in place of this, since the core may be destroyed before the reply arrives; get()
    // then returns null. The callbacks run even so, which is why they are captured by value.
    WeakOrvCore weakSelf(this);
    auto fail = [reportFailures](OrvCore *self, const http::Reply &reply, const RequestError &error,
                                 const std::function<void(const RequestError &)> &handler) {
        if (reportFailures)
            reportFailure(self, reply, error, handler);
        else if (handler)
            handler(error);
    };

    if (!http::isWebURL(url)) {
        // The refusal is posted rather than called here, so the handler does not run while the
        // caller is still inside send. Callers can rely on the same order of events as with a real
        // reply.
        deliverLater([weakSelf, errorHandler, fail] {
            fail(weakSelf.get(), {},
                 RequestError{RequestError::Kind::refused, 0,
                              QStringLiteral("Only http and https addresses can be requested.")},
                 errorHandler);
        });
        return;
    }

    http::Request request;
    request.request = QNetworkRequest(url);
    addClientHeaders(request.request);
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    bool authorized = false;
    if (token && !token->isEmpty()) {
        // The base URL is parsed anew for each request with a token, so a changed configuration
        // takes effect at once. With an empty or unacceptable base URL there is no origin and the
        // token stays out; the request itself is still sent, without authorization.
        const auto origin = ServiceOrigin::parse(baseURL());
        authorized = origin && origin->contains(url);
        if (authorized)
            request.request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        else
            consoleLine(QStringLiteral("dataTask: the token was withheld from a request outside the service origin"));
    }
    request.method = method.toUtf8();
    request.body = body;
    // Methods that carry a body state an empty one rather than none: servers may refuse a body-less PUT.
    if (!request.body && (request.method == "POST" || request.method == "PUT" || request.method == "PATCH"))
        request.body = QByteArray();

    // The query and user info are cut from the logged address because they can hold secrets.
    consoleLine(QStringLiteral("dataTasking ")
                + url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::FullyEncoded));

    http::Transport::send(std::move(request), [weakSelf, fail, authorized, onSuccess = std::move(onSuccess),
                                               errorHandler = std::move(errorHandler)](http::Reply reply) {
        OrvCore *self = weakSelf.get();
        // Only a 401 to a request that really carried the token says something about that token;
        // when it was withheld or absent, the 401 is an ordinary status failure.
        if (self && authorized && reply.status == 401 && !reply.transportFailed())
            self->tokenRejected();
        // Tested before the status, so a broken transfer is reported as a transport failure
        // whatever status the reply holds.
        if (reply.transportFailed()) {
            fail(self, reply, RequestError{RequestError::Kind::transport, reply.status, reply.errorString},
                 errorHandler);
        } else if (reply.status < 200 || reply.status > 299) {
            fail(self, reply,
                 RequestError{RequestError::Kind::status, reply.status,
                              QStringLiteral("The service answered with status %1.").arg(reply.status)},
                 errorHandler);
        } else {
            // self may be null here, and the handler has to allow for that.
            onSuccess(reply, self);
        }
    });
}

// Turns an exception from decode into a short description. The parse error has to be caught first
// because it also derives from std::exception, and its own message quotes text last read from the
// body; just the byte position is passed on.
QString OrvCore::decodingProblem(const http::Reply &reply, const std::function<void(std::string_view)> &decode)
{
    try {
        decode(std::string_view(reply.body.constData(), std::size_t(reply.body.size())));
    } catch (const nlohmann::json::parse_error &e) {
        return QStringLiteral("the reply is not valid JSON (byte %1)").arg(e.byte);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void OrvCore::reportFailure(OrvCore *self, const http::Reply &reply, const RequestError &error,
                            const std::function<void(const RequestError &)> &errorHandler)
{
    // Bodies are never printed: they may hold credentials or personal data.
    consoleLine(QStringLiteral("dataTask Error: ") + error.description + QStringLiteral(" \n status: ")
                + (reply.status ? QString::number(reply.status) : QStringLiteral("nil")) + QStringLiteral(" \n"));
    // Without a living core there is nobody to tell, but the log line above and the error handler
    // below still do their part.
    if (self) {
        // Refused and transport failures have no useful body, so their description is passed on.
        // For status and decoding failures it is the body text: a 500 with the body "maintenance"
        // reports "maintenance", and a body that is not UTF-8 reports nullopt.
        const std::optional<QString> message = (error.kind == RequestError::Kind::transport
                                                || error.kind == RequestError::Kind::refused)
                                                   ? std::optional<QString>(error.description)
                                                   : utf8Text(reply.body);
        self->handleNetworkError(message, OrvDebugLevel::internalBeta);
    }
    if (errorHandler)
        errorHandler(error);
}
