/*
 * Holds the settings as one JSON object in memory, loaded from a file at construction and written
 * back whole on each change unless that file could not be read. Lookups are answered from memory;
 * lookups and changes take the same mutex.
 */
#include "foundation/SettingsStore.h"

#include "foundation/coding/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

SettingsStore::SettingsStore(QString filePath)
    : path_(std::move(filePath)), values_(std::make_unique<Json>(Json::object()))
{
    QFile file(path_);
    // A missing file is no error: the store starts empty and the first change creates it.
    if (!file.exists())
        return;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers a failed open as well as a read that broke off, so part of a file is not parsed as
    // the whole.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Whatever it holds is kept: a later change stays in memory rather than replace it.
        unreadable_ = true;
        std::fprintf(stderr, "Settings file %s could not be read (%s); changes are not saved this session\n",
                     qPrintable(path_), qPrintable(file.errorString()));
        return;
    }
    file.close();
    // With exceptions off, malformed text, an empty file included, comes back as a discarded
    // value. Valid JSON that is no object is set aside too, since settings are looked up by key.
    auto parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        *values_ = std::move(parsed);
        return;
    }
    // Keep an unreadable file aside instead of overwriting it on the next save.
    const QString aside = path_ + QStringLiteral(".corrupt");
    // Renaming does not replace an existing file, so an earlier copy has to go first.
    QFile::remove(aside);
    QFile::rename(path_, aside);
    std::fprintf(stderr, "Settings file was unreadable and was moved to %s\n", qPrintable(aside));
}

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::shared()
{
    static SettingsStore store(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               + QStringLiteral("/settings.json"));
    return store;
}

std::optional<Json> SettingsStore::value(const QString &key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_->find(key.toStdString());
    if (it == values_->end())
        return std::nullopt;
    // The copy is made under the lock, so later changes do not reach the caller's value.
    return std::optional<Json>(std::in_place, *it);
}

std::optional<QString> SettingsStore::string(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

bool SettingsStore::setValue(const QString &key, Json value)
{
    std::lock_guard lock(mutex_);
    (*values_)[key.toStdString()] = std::move(value);
    // False means the change was not written to disk; it still holds in memory.
    return save();
}

bool SettingsStore::remove(const QString &key)
{
    std::lock_guard lock(mutex_);
    values_->erase(key.toStdString());
    return save();
}

// Callers must hold the mutex, since the values are read here without taking it.
bool SettingsStore::save()
{
    if (unreadable_)
        return false;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // The text goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the previous settings in place.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = values_->dump(2);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
