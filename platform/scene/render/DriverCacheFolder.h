#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QMutex>
#include <QString>

namespace scene::render {

// A process-wide folder of files that the current GL driver made, each named by a hash of that driver
// and what it was made from: what a driver made is only taken back by the same driver. Off until a
// folder is set; read from any thread.
class DriverCacheFolder {
public:
    explicit DriverCacheFolder(QLatin1StringView suffix) : suffix_(suffix) {}

    // Empty turns the cache off.
    void setPath(const QString &path);
    QString path() const;

    // The key of what the current context's driver makes from these two parts; empty without a
    // current context.
    static QByteArray key(QByteArrayView first, QByteArrayView second);
    // The file of the entry named key; empty while the cache is off or the key is empty.
    QString entryPath(const QByteArray &key) const;

private:
    const QLatin1StringView suffix_;
    mutable QMutex mutex_;
    QString path_;
};

} // namespace scene::render
