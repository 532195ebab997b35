#pragma once

#include <QUrl>

#include <functional>

// Saves a video into the user's video library (the Movies folder, through video::MovieLibrary).
class PhotosUtil {
public:
    PhotosUtil() = delete;

    // Copies the file into the library on the engine's serial save thread, logs the outcome, then
    // calls completion on that thread.
    static void saveVideoToLibrary(const QUrl &file, std::function<void()> completion);
};
