/*
 * Runs one packing job on a worker thread and brings its outcome back to the main thread. The
 * constructor starts the work at once with copies of its inputs, because the object may be
 * destroyed before the work ends. Progress returns through progressPickUp_, and the result through
 * a posted function that touches the object only if it still exists.
 */
#include "session/Compressor.h"

#include "platform/archive/ZipWriter.h"
#include "platform/runtime/BulkWork.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"

#include <QFileInfo>
#include <QPointer>

namespace {

std::optional<archive::ArchiveError> compress(const QString &origin, const QString &destination,
                                              archive::ExistingDestination existing,
                                              const archive::TaskControl &control)
{
    const archive::ZipWriter writer(destination, existing);
    const QFileInfo item(origin);
    // isFile() follows symbolic links, so a link to a file needs its own test; it takes the folder
    // path below. A plain file becomes a single entry under its bare name, without its
    // directories.
    if (item.isFile() && !item.isSymLink())
        return writer.writeEntries({{origin, item.fileName()}}, control);
    return writer.writeFolder(origin, control);
}

} // namespace

Compressor::Compressor(QString originURL, QString destinationURL, QString taskName, std::function<void()> onComplete,
                       archive::ExistingDestination existing, QObject *parent)
    : PelmoxWorker(parent), taskName_(std::move(taskName)), originURL_(std::move(originURL)),
      destinationURL_(std::move(destinationURL)), progressPickUp_([this](double fraction) { setProgress(fraction); })
{
    // Results go back to the main thread; the work finishes (and calls onComplete) even when the job is gone.
    QPointer<Compressor> self(this);
    bulkwork::start([self, report = progressPickUp_.reporter(), origin = originURL_, destination = destinationURL_,
                     existing, onComplete = std::move(onComplete)] {
        archive::TaskControl control;
        control.progress = report;
        const std::optional<archive::ArchiveError> error = compress(origin, destination, existing, control);
        // The QPointer is only carried through the worker and tested here, on the main thread
        // where the object lives, so it cannot be destroyed between the test and the use.
        mainthread::post([self, error, onComplete] {
            if (self)
                self->progressPickUp_.finish();
            // This branch does not depend on the object: a finished archive is announced even when
            // nobody holds the job.
            if (!error) {
                if (onComplete)
                    onComplete();
                return;
            }
            // The message is printed even without the object; progress and the signal need it.
            consoleLine(error->message);
            if (self) {
                self->setProgress(failedProgress);
                Q_EMIT self->failed(error->message);
            }
        });
    });
}

#include "moc_Compressor.cpp"
