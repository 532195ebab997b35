#include "platform/http/HttpTransport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

namespace http {

bool Reply::transportFailed() const
{
    // An HTTP error status is a reply, not a transport failure; Qt reports it as a content error
    // alongside a status code.
    if (error == QNetworkReply::NoError)
        return false;
    if (status == 0)
        return true;
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

QNetworkAccessManager &Transport::manager()
{
    static QNetworkAccessManager *instance = [] {
        Q_ASSERT(QCoreApplication::instance());
        auto *m = new QNetworkAccessManager;
        m->moveToThread(QCoreApplication::instance()->thread());
        m->setParent(QCoreApplication::instance());
        return m;
    }();
    return *instance;
}

namespace {

void start(Request request, std::function<void(Reply)> done, Progress uploadProgress, Progress downloadProgress)
{
    QNetworkAccessManager &nam = Transport::manager();
    request.request.setTransferTimeout(int(request.timeout.count()));
    request.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (request.body) {
        auto *buffer = new QBuffer;
        buffer->setData(*request.body);
        buffer->open(QIODevice::ReadOnly);
        reply = nam.sendCustomRequest(request.request, request.method, buffer);
        buffer->setParent(reply);
    } else {
        reply = nam.sendCustomRequest(request.request, request.method);
    }

    if (uploadProgress)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, uploadProgress);
    if (downloadProgress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, downloadProgress);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        Reply result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.isValid() ? status.toInt() : 0;
        result.error = reply->error();
        if (result.error != QNetworkReply::NoError)
            result.errorString = reply->errorString();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        done(std::move(result));
    });
}

} // namespace

void Transport::send(Request request, std::function<void(Reply)> done, Progress uploadProgress,
                     Progress downloadProgress)
{
    QNetworkAccessManager &nam = manager();
    if (QThread::currentThread() == nam.thread()) {
        start(std::move(request), std::move(done), std::move(uploadProgress), std::move(downloadProgress));
        return;
    }
    QMetaObject::invokeMethod(
        &nam,
        [request = std::move(request), done = std::move(done), uploadProgress = std::move(uploadProgress),
         downloadProgress = std::move(downloadProgress)]() mutable {
            start(std::move(request), std::move(done), std::move(uploadProgress), std::move(downloadProgress));
        },
        Qt::QueuedConnection);
}

} // namespace http
