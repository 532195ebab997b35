#pragma once

#include <QString>

namespace video {

// The user's video library: the Movies folder. Adding a video copies it in under its own file name,
// never replacing a video already there ("name-2.mp4", "name-3.mp4", ... when the name is taken).
class MovieLibrary {
public:
    struct Added {
        QString path;  // where the copy lives; empty on failure
        QString error; // why it failed; empty on success
    };

    explicit MovieLibrary(QString folder = defaultFolder());

    static QString defaultFolder();
    const QString &folder() const { return folder_; }

    // Copies the file into the folder (made when missing) under name, by default the file's own.
    // The copy appears complete or not at all.
    Added add(const QString &file, const QString &name = {}) const;

private:
    QString folder_;
};

} // namespace video
