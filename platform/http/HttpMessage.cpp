#include "platform/http/HttpMessage.h"

namespace http {

namespace {

// Errors Qt reports beside an HTTP error status: the exchange itself worked.
bool describesStatus(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || error == QNetworkReply::ProtocolInvalidOperationError
           || error == QNetworkReply::ProxyAuthenticationRequiredError
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

bool Reply::transportFailed() const
{
    return error != QNetworkReply::NoError && !(status >= 400 && describesStatus(error));
}

} // namespace http
