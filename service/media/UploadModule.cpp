#include "service/media/UploadModule.h"

#include "service/media/UploadJob.h"

#include "service/account/OrvAuthCore.h"

#include <algorithm>

namespace OrvMedia {

UploadModule::UploadModule(OrvMediaCore *network, Uploads uploads, Completion completion)
    : network_(network), networkLifetime_(network ? &network->account() : nullptr), uploads_(std::move(uploads)),
      completion_(std::move(completion))
{
}

OrvMediaCore *UploadModule::network() const
{
    return networkLifetime_ ? network_ : nullptr;
}

void UploadModule::uploaderFinished(UploadJob *upload)
{
    if (notified_ >= std::int64_t(uploads_.size()))
        return;
    ++notified_;
    if (upload) {
        const auto job = std::find_if(uploads_.begin(), uploads_.end(),
                                      [upload](const auto &candidate) { return candidate.get() == upload; });
        if (job != uploads_.end())
            finishedUploads_.push_back(*job);
    } else if (OrvMediaCore *network = this->network()) {
        network->account().handleNetworkError(QStringLiteral("Failed to retrieve uploaded item."),
                                               OrvDebugLevel::production);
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
    for (const auto &upload : uploads_)
        upload->start();
}

} // namespace OrvMedia
