#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// A typed key-value store kept as one JSON file, rewritten atomically on every change. A file that exists but
// cannot be read is never written over: changes then stay in memory. Safe to use from any thread.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);
    ~SettingsStore();

    // settings.json in the application's config folder.
    static SettingsStore &shared();

    std::optional<Json> value(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    // Returns false when the file could not be written; the value is kept in memory either way.
    bool setValue(const QString &key, Json value);
    bool remove(const QString &key);

    QString filePath() const { return path_; }

private:
    bool save();

    QString path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Json> values_; // an object
    bool unreadable_ = false;      // the file exists but could not be read
};
