#pragma once

#include "session/PelmoxWorker.h"

#include "platform/archive/MoveIntoPlace.h"
#include "platform/runtime/BulkWork.h"

#include <functional>

// Packs a folder's contents (or one file) into a new ZIP archive on a worker thread, deflated, with the folder's
// contents at the archive's root. Starts when made; there is no cancel. The archive appears at the destination only
// when complete. On success onComplete runs on the main thread; on failure the error is printed, progress reads
// failedProgress, failed() is emitted and onComplete is not called. An existing destination is refused and left
// untouched unless the creator asks to replace it.
class Compressor : public PelmoxWorker {
    Q_OBJECT
public:
    Compressor(QString originURL, QString destinationURL, QString taskName, std::function<void()> onComplete,
               archive::ExistingDestination existing = archive::ExistingDestination::refuse, QObject *parent = nullptr);

    QString taskName() const override { return taskName_; }
    std::optional<QImage> image() const override { return std::nullopt; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

    const QString &originURL() const { return originURL_; }
    const QString &destinationURL() const { return destinationURL_; }

Q_SIGNALS:
    void failed(const QString &message);

private:
    QString taskName_;
    QString originURL_;
    QString destinationURL_;
    bulkwork::Progress progressPickUp_;
};
