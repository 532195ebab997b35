#pragma once

#include "service/media/UploadModule.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class OrvAuthCore;

// The network side of the media stack: an account service (whose origin, token and error handler the upload jobs
// use) that runs upload batches and publishes the one started last as uploadModule(), announcing each change with
// the account service's changed(). Lives on the main thread.
class OrvMediaCore {
public:
    using Uploads = OrvMedia::UploadModule::Uploads;
    using Completion = OrvMedia::UploadModule::Completion;

    // The account service this object is.
    virtual OrvAuthCore &account() = 0;

    // On a later turn of the main thread, runs the jobs as one batch, published as uploadModule() while it runs,
    // and then hands the jobs that stored their files to `completion` on the main thread, exactly once. A batch
    // started while another runs takes its place in uploadModule(); the earlier one still runs to its completion.
    void startUploads(Uploads uploads, Completion completion);
    // The same for jobs of one binding, handed back as that binding.
    template <class Job>
    void startUploads(std::vector<std::shared_ptr<Job>> uploads,
                      std::type_identity_t<std::function<void(std::vector<std::shared_ptr<Job>>)>> completion);

    // The batch started last, until its completion has run.
    OrvMedia::UploadModule *uploadModule() const { return uploadModule_.get(); }

protected:
    OrvMediaCore();
    ~OrvMediaCore();

private:
    // Drops a completed batch, and unpublishes it when it is still the current one.
    void finishUploads(const OrvMedia::UploadModule *batch);

    std::shared_ptr<OrvMedia::UploadModule> uploadModule_;
    std::vector<std::shared_ptr<OrvMedia::UploadModule>> runningUploads_; // kept alive until each completes
};

template <class Job>
void OrvMediaCore::startUploads(std::vector<std::shared_ptr<Job>> uploads,
                                std::type_identity_t<std::function<void(std::vector<std::shared_ptr<Job>>)>> completion)
{
    static_assert(std::is_base_of_v<OrvMedia::UploadJob, Job>);
    startUploads(Uploads(uploads.begin(), uploads.end()), [completion = std::move(completion)](Uploads finished) {
        std::vector<std::shared_ptr<Job>> jobs;
        jobs.reserve(finished.size());
        for (auto &job : finished)
            jobs.push_back(std::static_pointer_cast<Job>(std::move(job)));
        if (completion)
            completion(std::move(jobs));
    });
}
