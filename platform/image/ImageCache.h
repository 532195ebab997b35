#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace imaging {

// Downloaded image files kept on disk, one file per URL, named by the hex SHA-256 of the whole URL so
// that nothing in a URL reaches a path. Files are written atomically; when the folder grows past its
// budget the oldest files go first. Safe to use from several threads.
class ImageCache {
public:
    static constexpr qint64 defaultBudget = 128ll * 1024 * 1024;

    explicit ImageCache(QString folder, qint64 budgetBytes = defaultBudget);

    // The application's cache folder, subfolder "images".
    static QString defaultFolder();
    static QString fileName(const QUrl &url);

    const QString &folder() const { return folder_; }
    std::optional<QByteArray> read(const QUrl &url) const;
    bool store(const QUrl &url, const QByteArray &bytes) const;

private:
    void trim() const;

    QString folder_;
    qint64 budgetBytes_;
};

} // namespace imaging
