#pragma once

#include <QString>
#include <QUrl>

// The engine's file helpers. Recordings are written to a folder private to the user (mode 0700) in
// the application's cache folder, never to a shared temporary folder.
class FileUtil {
public:
    FileUtil() = delete;

    // The private folder of recordings ("SceneVideoEngine" in the application's cache folder).
    static QString temporaryFolder();
    // A new file in the private folder, named by a new UUID with the extension "mp4".
    static QUrl temporaryVideoURL();
    // Removes the file when there is one; true when nothing is left. A failure is logged.
    static bool deleteFile(const QUrl &url);
    // Makes the parent folder of the file with every missing folder above it, private to the user
    // (0700), and makes an existing one private again; false (logged) when that fails or the path is
    // taken by something other than a folder of the user's own.
    static bool createDirectory(const QUrl &url);
};
