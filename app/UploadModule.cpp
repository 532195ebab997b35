#include "app/UploadModule.h"

#include "app/Engine.h"
#include "app/Network.h"
#include "app/NetworkingError.h"
#include "app/Uploader.h"

#include <algorithm>

UploadModule::UploadModule(Network *network, Uploads uploads, Completion completion)
    : network_(network), uploads_(std::move(uploads)), completion_(std::move(completion))
{
}

void UploadModule::uploaderFinished(Uploader *upload)
{
    if (notified_ >= std::int64_t(uploads_.size()))
        return;
    ++notified_;
    if (upload) {
        const auto job = std::find_if(uploads_.begin(), uploads_.end(),
                                      [upload](const auto &candidate) { return candidate.get() == upload; });
        if (job != uploads_.end())
            finishedUploads_.push_back(*job);
    } else if (network_ && network_->engine()) {
        network_->engine()->notify(networkingError(QStringLiteral("Failed to retrieve uploaded item.")));
    }
    if (notified_ == std::int64_t(uploads_.size()) && completion_)
        completion_(finishedUploads_);
}

void UploadModule::startUploads()
{
    if (uploads_.empty()) {
        if (completion_)
            completion_({});
        return;
    }
    for (const auto &upload : uploads_) {
        Uploader *job = upload.get();
        job->start([job](const Media::Personal &reply) {
            if (!reply.putUploadRequestURL) {
                job->fail();
                return;
            }
            job->upload(QUrl(QString::fromStdString(*reply.putUploadRequestURL), QUrl::StrictMode),
                        [](Uploader *finished) {
                            if (const auto batch = finished->uploadModule())
                                batch->uploaderFinished(finished);
                        });
        });
    }
}
