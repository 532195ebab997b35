/*
 * Implements the sample account service's few reactions: a network error becomes a notification on
 * the interface object, and the greet flow prints a line. Neither the interface object nor the URL
 * session is owned here.
 */
#include "service/account/OrvNetworkPreview.h"

#include "service/account/InterfaceEngine.h"

#include "platform/runtime/ConsoleLog.h"

OrvNetworkPreview::OrvNetworkPreview(InterfaceEngine *interface, QNetworkAccessManager &urlSession, QObject *parent)
    : OrvAuthClient(parent), interface_(interface), urlSession_(&urlSession)
{
}

InterfaceEngine *OrvNetworkPreview::interface() const
{
    // Null once the interface object has been destroyed, because QPointer clears itself; callers
    // must check.
    return interface_.data();
}

void OrvNetworkPreview::setInterface(InterfaceEngine *interface)
{
    interface_ = interface;
}

void OrvNetworkPreview::handleNetworkError(const std::optional<QString> &message, OrvDebugLevel)
{
    if (!interface_)
        return;
    // The notification is shown even without a message, with an empty text under the same title.
    interface_->notify(NotificationItem{QStringLiteral("Networking Error"),
                                        message.value_or(QString()),
                                        QStringLiteral("globe"),
                                        QColor(Qt::blue),
                                        NotificationItem::NotificationType::error,
                                        {}});
}

void OrvNetworkPreview::startGreetFlow()
{
    consoleLine(QStringLiteral("Greetings"));
}

#include "moc_OrvNetworkPreview.cpp"
