/*
 * Counts the reports of a fixed list of jobs and hands over the stored ones when the last report
 * arrives. startUploads() starts the jobs without waiting between them, and each comes back
 * through uploaderFinished().
 */
#include "service/media/UploadModule.h"

#include "service/media/UploadJob.h"

#include "service/account/OrvAuthCore.h"

#include <algorithm>

namespace OrvMedia {

UploadModule::UploadModule(OrvAuthCore *account, Uploads uploads, Completion completion)
    : account_(account), uploads_(std::move(uploads)), completion_(std::move(completion))
{
}

void UploadModule::uploaderFinished(UploadJob *upload)
{
    if (notified_ >= std::int64_t(uploads_.size()))
        return;
    ++notified_;
    if (upload) {
        // Finds the shared pointer that owns the reporting job, so the finished list shares
        // ownership; a job outside the batch is counted but not listed.
        const auto job = std::find_if(uploads_.begin(), uploads_.end(),
                                      [upload](const auto &candidate) { return candidate.get() == upload; });
        if (job != uploads_.end())
            finishedUploads_.push_back(*job);
    } else if (account_) {
        account_->handleNetworkError(QStringLiteral("Failed to retrieve uploaded item."), OrvDebugLevel::production);
    }
    if (notified_ == std::int64_t(uploads_.size()) && completion_)
        completion_(finishedUploads_);
}

void UploadModule::startUploads()
{
    // Without jobs no report would ever arrive to trigger the completion.
    if (uploads_.empty()) {
        if (completion_)
            completion_({});
        return;
    }
    // A job whose source is missing reports inside start(), so the completion can run before this
    // loop ends.
    for (const auto &upload : uploads_)
        upload->start();
}

} // namespace OrvMedia
