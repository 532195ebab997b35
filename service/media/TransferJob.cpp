/*
 * Stores a transfer's progress and signals it after the update; repeating the current value
 * signals nothing.
 */
#include "service/media/TransferJob.h"

void TransferJob::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    Q_EMIT progressChanged(progress_);
    Q_EMIT changed();
}

#include "moc_TransferJob.cpp"
