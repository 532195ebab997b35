/*
 * Copies videos into the library away from the caller's thread, on a pool of its own limited to
 * one thread, so saves don't overlap.
 */
#include "scene/recording/PhotosUtil.h"

#include "scene/recording/Logger.h"

#include "platform/video/MovieLibrary.h"

#include <QThreadPool>

namespace {

// One save after the other, as a serial queue runs them.
QThreadPool &saveQueue()
{
    static QThreadPool pool;
    // The initialiser of a function static runs once, even when several threads arrive together,
    // so the limit of one thread is in place before any caller gets the pool.
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("com.pelmox.SceneVideoEngine.SaveVideos"));
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

void PhotosUtil::saveVideoToLibrary(const QUrl &file, std::function<void()> completion)
{
    saveQueue().start([file, completion = std::move(completion)] {
        const QString tag = QStringLiteral("PhotosUtil");
        const video::MovieLibrary::Added added = video::MovieLibrary().add(file.toLocalFile());
        if (added.error.isEmpty()) {
            Logger::log(tag, QStringLiteral("Done writing asset to the user's library"));
        } else {
            Logger::log(tag, QStringLiteral("Tried (and failed) to save video at path: ") + file.toLocalFile());
            Logger::log(tag, QStringLiteral("Error creating video file in library: ") + added.error);
        }
        // Called after a failed save as well, without being told the outcome; it may be empty.
        if (completion)
            completion();
    });
}
