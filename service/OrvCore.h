#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "platform/http/HttpTransport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QNetworkAccessManager;

// The release stage of a build, and the level at which a failure is reported.
enum class OrvDebugLevel : std::uint8_t { development, internalBeta, publicBeta, production };

struct RequestError {
    enum class Kind {
        refused,   // not sent: the URL is not http(s)
        transport, // no HTTP reply: no connection, timeout, dropped
        status,    // an HTTP reply outside 2xx
        decoding,  // a 2xx reply whose body is not the expected record
    };
    Kind kind;
    int status = 0;
    QString description;
};

// The service configuration the application supplies, and the request routine every service call
// goes through. Requests may be started from any thread; callbacks run on the main thread, each
// request ending in exactly one of them.
class OrvCore {
public:
    virtual ~OrvCore() = default;

    // Scheme and host of the service without a trailing slash; empty when none is configured.
    virtual QString baseURL() const = 0;
    virtual QString keychainServer() const = 0;
    virtual QString authTokenAccount() const = 0;
    virtual QNetworkAccessManager &urlSession() = 0;
    virtual void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) = 0;
    virtual OrvDebugLevel debugLevel() const = 0;
    // The service answered 401 to a request that carried the bearer token: it no longer accepts the token. Runs
    // before the request's own failure handling.
    virtual void tokenRejected() {}

    // Succeeds exactly on status 200.
    void dataTask(const QUrl &url, const std::optional<QString> &token, const QString &method,
                  const std::optional<QByteArray> &body, std::function<void(bool)> completion);

    // Ends with no error for any 2xx reply and with what failed otherwise; reports the failure to nobody else.
    void statusTask(const QUrl &url, const std::optional<QString> &token, const QString &method,
                    const std::optional<QByteArray> &body, std::function<void(std::optional<RequestError>)> completion);

    // Decodes a 2xx reply as T; anything else goes to errorHandler (when given) and handleNetworkError.
    template <class T>
    void jsonDataTask(const QUrl &url, const std::optional<QString> &token, const QString &method,
                      const std::optional<QByteArray> &body, std::function<void(T)> completion,
                      std::function<void(const RequestError &)> errorHandler = {})
    {
        send(
            url, token, method, body,
            [completion = std::move(completion), errorHandler](const http::Reply &reply, OrvCore *self) {
                std::optional<T> record;
                const QString problem = decodingProblem(
                    reply, [&record](std::string_view text) { record = json_coding::decode<T>(text); });
                if (record) {
                    if (completion)
                        completion(std::move(*record));
                    return;
                }
                reportFailure(self, reply,
                              RequestError{RequestError::Kind::decoding, reply.status,
                                           QStringLiteral("The reply could not be read: ") + problem},
                              errorHandler);
            },
            errorHandler);
    }

    // Encodes a request body; throws EncodingError for records holding non-finite numbers.
    template <class T>
    static QByteArray encodeBody(const T &record)
    {
        return QByteArray::fromStdString(json_coding::encodeString(record));
    }

    // "Binary-Version" and "Operating-System".
    static void addClientHeaders(QNetworkRequest &request);
    static QByteArray operatingSystemHeader();

protected:
    OrvCore() = default;

private:
    using ReplyHandler = std::function<void(const http::Reply &, OrvCore *self)>;

    void send(const QUrl &url, const std::optional<QString> &token, const QString &method,
              const std::optional<QByteArray> &body, ReplyHandler onSuccess,
              std::function<void(const RequestError &)> errorHandler, bool reportFailures = true);
    // Runs decode on the reply's body; what went wrong when it threw, empty when it did not.
    static QString decodingProblem(const http::Reply &reply, const std::function<void(std::string_view)> &decode);
    // Prints the failure and tells handleNetworkError, then the error handler.
    static void reportFailure(OrvCore *self, const http::Reply &reply, const RequestError &error,
                              const std::function<void(const RequestError &)> &errorHandler);

    // Lets callbacks find out whether the conformer still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    friend class WeakOrvCore;
};

// A weak reference to an OrvCore conformer.
class WeakOrvCore {
public:
    WeakOrvCore() = default;
    WeakOrvCore(OrvCore *core) : core_(core), lifetime_(core ? core->lifetime_ : nullptr) {}
    OrvCore *get() const { return lifetime_.expired() ? nullptr : core_; }

private:
    OrvCore *core_ = nullptr;
    std::weak_ptr<int> lifetime_;
};
