#pragma once

#include "service/OrvCore.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The observable part of a loader: views watch changed().
class NetworkLoaderBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// Loads one JSON record for a page and publishes it when it arrives. A request loader sends its
// request at construction (unless made with a record); a value loader never sends. A failed load
// leaves the loader empty and keeps the failure until the next load, so a page can offer a retry.
template <class T>
class NetworkLoader : public NetworkLoaderBase {
public:
    struct Request {
        QUrl url;
        std::optional<QString> token;
        std::optional<QString> method;
        std::optional<QByteArray> body;
    };

    NetworkLoader(OrvCore *network, Request request, std::optional<T> initial = std::nullopt,
                  std::function<void(const T &)> completion = {}, QObject *parent = nullptr)
        : NetworkLoaderBase(parent), network_(network), request_(std::move(request)), value_(std::move(initial)),
          completion_(std::move(completion))
    {
        load(false);
    }

    explicit NetworkLoader(T value, QObject *parent = nullptr) : NetworkLoaderBase(parent), value_(std::move(value)) {}
    // A value loader without a value yet; its owner sets one.
    explicit NetworkLoader(QObject *parent = nullptr) : NetworkLoaderBase(parent) {}

    const std::optional<T> &value() const { return value_; }

    void setValue(std::optional<T> value)
    {
        value_ = std::move(value);
        Q_EMIT changed();
    }

    const Request &request() const { return request_; }

    // Why the last load failed; empty while loading, after a success and before any load.
    const std::optional<RequestError> &failure() const { return failure_; }

    void load(bool force)
    {
        if (value_ && !force)
            return;
        if (request_.url.isEmpty() || !request_.method)
            return;
        OrvCore *network = network_.get();
        if (!network)
            return;
        if (failure_) {
            failure_.reset();
            Q_EMIT changed();
        }
        const QPointer<NetworkLoaderBase> self(this);
        network->jsonDataTask<T>(
            request_.url, request_.token, *request_.method, request_.body,
            [self, completion = completion_](T record) {
                if (completion)
                    completion(record);
                if (self)
                    static_cast<NetworkLoader *>(self.data())->setValue(std::move(record));
            },
            [self](const RequestError &error) {
                if (!self)
                    return;
                auto *loader = static_cast<NetworkLoader *>(self.data());
                loader->failure_ = error;
                Q_EMIT loader->changed();
            });
    }

private:
    WeakOrvCore network_;
    Request request_;
    std::optional<T> value_;
    std::optional<RequestError> failure_;
    std::function<void(const T &)> completion_;
};
