#include "platform/updater/UpdateFeed.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace updater {

namespace {

std::optional<std::vector<qulonglong>> components(const QString &version)
{
    const QStringList parts = version.trimmed().split(u'.');
    std::vector<qulonglong> numbers;
    for (const QString &part : parts) {
        if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        bool ok = false;
        numbers.push_back(part.toULongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    const auto x = components(a);
    const auto y = components(b);
    if (!x || !y)
        return std::nullopt;
    const std::size_t count = std::max(x->size(), y->size());
    for (std::size_t i = 0; i < count; ++i) {
        const qulonglong p = i < x->size() ? (*x)[i] : 0;
        const qulonglong q = i < y->size() ? (*y)[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

std::optional<Release> parseRelease(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue url = object.value(QStringLiteral("url"));
    if (!version.isString() || !url.isString())
        return std::nullopt;
    Release release{version.toString(), QUrl(url.toString(), QUrl::StrictMode)};
    if (!compareVersions(release.version, release.version) || !http::isWebURL(release.url))
        return std::nullopt;
    return release;
}

UpdateFeed::UpdateFeed(QString currentVersion, QObject *parent)
    : QObject(parent), currentVersion_(std::move(currentVersion))
{
}

void UpdateFeed::check(const QUrl &feed)
{
    if (feed.isEmpty())
        return;
    if (!http::isSecureWebURL(feed)) {
        consoleLine(QStringLiteral("Update feed refused: ") + feed.toDisplayString());
        return;
    }
    http::Request request;
    request.request = QNetworkRequest(feed);
    QPointer<UpdateFeed> self(this);
    http::Transport::send(std::move(request), [self, feed](http::Reply reply) {
        if (!self)
            return;
        self->readReply(feed, reply);
        Q_EMIT self->finished();
    });
}

void UpdateFeed::readReply(const QUrl &feed, const http::Reply &reply)
{
    if (!reply.isSuccess()) {
        consoleLine(
            QStringLiteral("Update check failed: ")
            + (reply.errorString.isEmpty() ? QStringLiteral("status %1").arg(reply.status) : reply.errorString));
        return;
    }
    const auto release = parseRelease(reply.body);
    if (!release) {
        consoleLine(QStringLiteral("Update feed unreadable: ") + feed.toDisplayString());
        return;
    }
    if (compareVersions(release->version, currentVersion_).value_or(0) > 0)
        Q_EMIT newerVersionAvailable(*release);
}

} // namespace updater

#include "moc_UpdateFeed.cpp"
