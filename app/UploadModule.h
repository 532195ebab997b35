#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Network;
class Uploader;

// Runs upload jobs as one batch with one completion. Every job reports once, with itself when its file is stored
// or without a job when it failed; the completion runs exactly once, with the stored jobs in the order they
// finished, on the report that brings the count to the number of jobs (at once for an empty batch). A failed job
// shows "Failed to retrieve uploaded item." through the network's engine. Lives on the main thread.
class UploadModule {
public:
    using Uploads = std::vector<std::shared_ptr<Uploader>>;
    using Completion = std::function<void(Uploads finished)>;

    UploadModule(Network *network, Uploads uploads, Completion completion);

    const Uploads &uploads() const { return uploads_; }
    const Uploads &finishedUploads() const { return finishedUploads_; }
    std::int64_t notified() const { return notified_; }

    // A job's report: itself on success, null when it failed.
    void uploaderFinished(Uploader *upload);
    // Starts every job; each requests its slot and then uploads to it.
    void startUploads();

private:
    QPointer<Network> network_;
    Uploads uploads_;
    Completion completion_;
    std::int64_t notified_ = 0;
    Uploads finishedUploads_;
};
