#pragma once

#include "client-media/views/TransferJob.h"

#include <QImage>

#include <optional>

// A background job shown in a progress row: a label, an optional preview and icon, and a published progress.
// Lives on the main thread; progress changes only there.
class PelmoxWorker : public TransferJob {
    Q_OBJECT
public:
    using TransferJob::TransferJob;

    virtual std::optional<QImage> systemImage() const = 0;

    // The fraction done in [0, 1], or failedProgress.
    double progress() const override { return progress_; }
    void setProgress(double progress);

Q_SIGNALS:
    void progressChanged(double progress);

private:
    double progress_ = 0;
};
