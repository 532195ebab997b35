/*
 * Runs upload batches on the account service's event loop, from a queued start to a queued finish.
 * The start keeps the batch in runningUploads_ and publishes it in uploadModule_; the finish
 * undoes both before the caller's completion runs. changed() goes out just before each change of
 * uploadModule_.
 */
#include "service/media/OrvMediaCore.h"

#include "service/account/OrvAuthCore.h"

OrvMediaCore::OrvMediaCore() = default;
OrvMediaCore::~OrvMediaCore() = default;

void OrvMediaCore::startUploads(Uploads uploads, Completion completion)
{
    OrvAuthCore &announcer = account();
    QMetaObject::invokeMethod(
        &announcer,
        [this, &announcer, uploads = std::move(uploads), completion = std::move(completion)]() mutable {
            // The batch's completion needs to name its batch, which exists only after it is made.
            auto self = std::make_shared<std::weak_ptr<OrvMedia::UploadModule>>();
            // The batch holds this completion, so `self` refers back to it weakly; a shared
            // pointer would form a cycle and keep the batch alive.
            auto batch = std::make_shared<OrvMedia::UploadModule>(
                &announcer, uploads, [this, &announcer, self, completion = std::move(completion)](Uploads finished) {
                    // Queued, so the batch is not released while its own code is still calling the
                    // completion.
                    QMetaObject::invokeMethod(
                        &announcer,
                        [this, self, completion, finished = std::move(finished)] {
                            finishUploads(self->lock().get());
                            if (completion)
                                completion(finished);
                        },
                        Qt::QueuedConnection);
                });
            *self = batch;
            for (const auto &upload : uploads)
                upload->setUploadModule(batch);
            runningUploads_.push_back(batch);
            Q_EMIT announcer.changed();
            uploadModule_ = batch;
            batch->startUploads();
        },
        Qt::QueuedConnection);
}

// If batch B started after A and A finishes first, B stays published and only A's entry in
// runningUploads_ goes.
void OrvMediaCore::finishUploads(const OrvMedia::UploadModule *batch)
{
    if (uploadModule_.get() == batch) {
        Q_EMIT account().changed();
        uploadModule_.reset();
    }
    std::erase_if(runningUploads_, [batch](const auto &running) { return running.get() == batch; });
}
