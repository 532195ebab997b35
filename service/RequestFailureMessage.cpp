/*
 * Chooses the sentence shown for a failed request. requestFailureMessage decides by the kind of
 * failure and consults statusMessage just for HTTP statuses; the fixed sentences are looked up in
 * the "RequestFailure" translation context.
 */
#include "service/RequestFailureMessage.h"

#include <QCoreApplication>

namespace {

// Without an installed translation, translate returns the sentence itself.
QString text(const char *sentence)
{
    return QCoreApplication::translate("RequestFailure", sentence);
}

QString statusMessage(int status)
{
    switch (status) {
    case 400:
        return text("The service could not accept this request.");
    case 401:
        return text("Your session has ended. Please sign in again.");
    case 403:
        return text("You are not allowed to do this.");
    case 404:
        return text("This could not be found. It may have been removed.");
    case 409:
        return text("This was changed elsewhere in the meantime. Please try again.");
    case 413:
        return text("This is too large for the service.");
    case 429:
        return text("The service is busy. Please wait a moment and try again.");
    default:
        break;
    }
    // Reached by statuses without a sentence of their own: 503 gets the one about trouble, 418 and
    // 302 the general refusal below.
    if (status >= 500)
        return text("The service is having trouble. Please try again later.");
    return text("The service refused this request.");
}

} // namespace

QString requestFailureMessage(const RequestError &error)
{
    switch (error.kind) {
    case RequestError::Kind::refused:
        // The description is shown unchanged, so whoever creates a refused error must word it for
        // the user.
        return error.description;
    case RequestError::Kind::transport:
        return text("Pelmox could not reach its service. Check your internet connection and try again.");
    case RequestError::Kind::status:
        return statusMessage(error.status);
    case RequestError::Kind::decoding:
        return text("The service sent a reply Pelmox could not read.");
    }
    // The switch has no default, which lets compilers warn about an unhandled kind; this line
    // covers values outside the enumeration.
    return text("The service refused this request.");
}
