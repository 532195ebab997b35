#pragma once

#include "service/media/UploadJob.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OrvAuthCore;

namespace OrvMedia {

// Runs upload jobs as one batch with one completion. Every job reports once, with itself when its file is stored
// or without a job when it failed; the completion runs exactly once, with the stored jobs in the order they
// finished, on the report that brings the count to the number of jobs (at once for an empty batch). A failed job
// shows "Failed to retrieve uploaded item." through the account service's error handler. Lives on the main thread, where
// every report arrives.
class UploadModule : public UploadJob::Batch {
public:
    using Uploads = std::vector<std::shared_ptr<UploadJob>>;
    using Completion = std::function<void(Uploads finished)>;

    // `account` is held weakly; null shows nothing.
    UploadModule(OrvAuthCore *account, Uploads uploads, Completion completion);

    const Uploads &uploads() const { return uploads_; }
    const Uploads &finishedUploads() const { return finishedUploads_; }
    std::int64_t notified() const { return notified_; }

    // A job's report: itself on success, null when it failed.
    void uploaderFinished(UploadJob *upload) override;
    // Starts every job, in list order.
    void startUploads();

private:
    QPointer<OrvAuthCore> account_;
    Uploads uploads_;
    Completion completion_;
    std::int64_t notified_ = 0;
    Uploads finishedUploads_;
};

} // namespace OrvMedia
