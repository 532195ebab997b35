#pragma once

#include "features/studio/StudioFolders.h"

#include "session/PelmoxWorker.h"

#include "platform/runtime/BulkWork.h"

#include <optional>
#include <stop_token>

// The copy of one picked file or folder into the model folder, made on the bulk workers: its progress for a job
// row, its cancel, and its outcome on the main thread. Starts when made; destroying it cancels the copy, whose
// outcome is then dropped. A failed or cancelled copy leaves the destination as it was. The earlier copy that the
// new one supersedes (another name in the folder) is removed on the workers too, unless the copy is cancelled.
class ModelFileImport : public PelmoxWorker {
    Q_OBJECT
public:
    ModelFileImport(QString source, QString destination, std::optional<QString> superseded, QObject *parent = nullptr);
    ~ModelFileImport() override;

    QString taskName() const override;
    std::optional<QImage> image() const override { return std::nullopt; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

    const QString &source() const { return source_; }
    const QString &destination() const { return destination_; }
    // Asks the copy to stop; finished() still follows, cancelled unless the copy was already in place.
    void cancel();

Q_SIGNALS:
    // Once, on the main thread: no failure when the copy is in place.
    void finished(const std::optional<studio::CopyFailure> &failure);

private:
    QString source_;
    QString destination_;
    std::stop_source stop_;
    bulkwork::Progress progressPickUp_;
};
