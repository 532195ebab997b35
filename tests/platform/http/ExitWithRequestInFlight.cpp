// Sends a GET to the address it is given, waits until the request is on its way, and ends while it is: the
// transport must end it before its manager goes, or the sanitizer build reports what the network thread kept.
#include "platform/http/HttpTransport.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    http::Request request;
    request.request = QNetworkRequest(QUrl(QString::fromLocal8Bit(argv[1])));
    bool ended = false;
    http::Transport::send(std::move(request), [&ended](const http::Reply &) { ended = true; });
    QObject::connect(&http::Transport::manager(), &QNetworkAccessManager::finished, &application,
                     [&ended] { ended = true; });
    QTimer::singleShot(500, &application, &QCoreApplication::quit);
    QCoreApplication::exec();
    return ended ? 3 : 0;
}
