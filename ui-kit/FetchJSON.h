#pragma once

// Kept for one-call JSON downloads; nothing in the program uses it yet.

#include "foundation/coding/JsonCoding.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"

#include <QUrl>

#include <functional>
#include <optional>

// Downloads an http or https URL (a plain GET, no token) and decodes its JSON body as T. The
// completion runs once, on the main thread, with the value or with nothing on any failure; any other
// scheme is refused without a request. The status is not examined: a body that decodes is delivered.
template <class T>
void fetchJSON(const QUrl &url, std::function<void(std::optional<T>)> completion)
{
    if (!http::isWebURL(url)) {
        consoleLine(
            QStringLiteral("Only http and https addresses are fetched; refused the scheme \"%1\".").arg(url.scheme()));
        mainthread::post([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    http::Request request;
    request.request = QNetworkRequest(url);
    http::Transport::send(std::move(request), [completion = std::move(completion)](http::Reply reply) {
        if (reply.transportFailed() || reply.body.isEmpty()) {
            consoleLine(reply.transportFailed() ? reply.errorString : QStringLiteral("The reply had no body."));
            completion(std::nullopt);
            return;
        }
        std::optional<T> value;
        try {
            value = json_coding::decode<T>(std::string_view(reply.body.constData(), std::size_t(reply.body.size())));
        } catch (const nlohmann::json::parse_error &e) {
            consoleLine(QStringLiteral("The reply is not valid JSON (byte %1).").arg(e.byte));
        } catch (const std::exception &e) {
            consoleLine(QString::fromUtf8(e.what()));
        }
        completion(std::move(value));
    });
}
