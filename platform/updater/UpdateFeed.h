#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace http {
struct Reply;
}

namespace updater {

// A release the feed announces: a JSON object {"version": "1.2.0", "url": "https://..."}.
struct Release {
    QString version;
    QUrl url;
};

// Orders two versions made of dot-separated numbers, component by component; a missing component
// counts as 0 ("1.2" equals "1.2.0"). Negative, zero or positive like a comparison; none when either is
// not such a version.
std::optional<int> compareVersions(const QString &a, const QString &b);

// The release a feed's body announces; none for anything but an object with a version and an http(s) URL.
std::optional<Release> parseRelease(const QByteArray &body);

// Checks a release feed for a version newer than the running one. Only reads the feed: it never
// downloads or starts anything. Lives on the main thread.
class UpdateFeed : public QObject {
    Q_OBJECT
public:
    explicit UpdateFeed(QString currentVersion, QObject *parent = nullptr);

    // One GET of the feed in the background; an empty URL, or one neither https nor http on this computer, sends
    // nothing. A failed request, an unreadable reply or a version that is not newer is only logged.
    void check(const QUrl &feed);

Q_SIGNALS:
    void newerVersionAvailable(const updater::Release &release);
    // Every check that sent a request ends here, after newerVersionAvailable when there was one.
    void finished();

private:
    void readReply(const QUrl &feed, const http::Reply &reply);

    QString currentVersion_;
};

} // namespace updater
