#pragma once

// Kept for saving a finished recording into the video library; nothing in the program uses it yet.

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
