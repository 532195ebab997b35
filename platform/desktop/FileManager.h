#pragma once

#include <QDBusConnection>
#include <QString>

namespace desktop {

// Shows a file in the desktop's file manager: asks org.freedesktop.FileManager1 on the bus to show
// it selected; when nobody owns that name, or the call fails, opens the file's folder instead. Never
// waits for the bus.
class FileManager {
public:
    static constexpr const char *serviceName = "org.freedesktop.FileManager1";
    static constexpr const char *objectPath = "/org/freedesktop/FileManager1";

    explicit FileManager(QDBusConnection bus = QDBusConnection::sessionBus()) : bus_(std::move(bus)) {}

    enum class Shown { asked, folderOpened, nothing };
    // An empty or relative path shows nothing.
    Shown reveal(const QString &path) const;

private:
    QDBusConnection bus_;
};

} // namespace desktop
