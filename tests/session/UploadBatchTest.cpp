/*
 * Runs batches of Uploader jobs through Network::startUploads against a test service that plays
 * both the media service and the storage. Each job first asks for a slot with a POST to /media,
 * then sends its bytes with a PUT to the presigned URL in the reply. The batch reports once, after
 * all its jobs have ended, and hands over those that succeeded. The fixture's NoticeLog records
 * each notification on the way, so tests can check what the user was told. The last test calls
 * UploadModule directly, without any transfer.
 */
#include "tests/session/NoticeLog.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "tests/service/account/MemorySecretStore.h"
#include "service/media/UploadModule.h"
#include "session/Uploader.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Uploads = Network::Uploads;
using OrvMedia::UploadModule;

// Written the way NoticeLog joins a headline and a message, with " / " between them.
const QString failedItem = QStringLiteral("Networking Error / Failed to retrieve uploaded item.");

// A slot reply whose presigned URL points at `storagePath` on the test service and carries a signature.
TestService::Reply slot(const TestService &service, const std::string &storagePath, const std::string &mediaURL)
{
    // The signature is a fixed, recognisable text so that a test can search the printed log for
    // it.
    const std::string put = service.baseURL().toStdString() + storagePath + "?X-Amz-Signature=SECRETSIGNATURE";
    // The JSON is joined from plain strings, so storagePath and mediaURL must not contain
    // characters that need escaping.
    return TestService::Reply::json(R"({"putUploadRequestURL":")" + put + R"(","global":{"id":")"
                                    + Uuid::random().string() + R"(","filename":"f","mediaURL":")" + mediaURL
                                    + R"(","mediaType":"imageUpload"}})");
}

// A slot reply with the given upload URL field (or none), e.g. R"("putUploadRequestURL":"file:///x",)".
TestService::Reply slotWithout(const std::string &uploadURLField)
{
    // The field is pasted in directly before "global", so it must bring its own trailing comma. An
    // empty string leaves the field out and the JSON stays valid.
    return TestService::Reply::json("{" + uploadURLField + R"("global":{"id":")" + Uuid::random().string()
                                    + R"(","filename":"f","mediaURL":"x","mediaType":"data"}})");
}

// Fills the array with a pattern that depends only on size and seed, so a test can build the
// expected bytes again instead of keeping a copy. With seed 'a' (97) the bytes run 97, 104, 111
// and so on, wrapping within a byte and repeating every 256.
QByteArray bytes(int size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 7);
    return data;
}

class UploadBatch : public ::testing::Test {
protected:
    UploadBatch()
    {
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        // The token is stored under the host of the base URL and the token account, the pair
        // Network looks it up by. It appears later as "Bearer tok" on the slot requests.
        secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = QStringLiteral(
            "tok");
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        engine = std::make_unique<Engine>(network.get());
        notices = std::make_unique<NoticeLog>(*engine);
    }

    // Makes a job without a business, so its slot request carries no businessID. It belongs to the
    // fixture's network unless another is passed in through.
    std::shared_ptr<Uploader> job(const QString &name, QByteArray data, Network *through = nullptr)
    {
        return std::make_shared<Uploader>(MediaType::imageUpload, name, std::nullopt,
                                          UploadSource::bytes(std::move(data)), QStringLiteral("PUT"),
                                          QStringLiteral("public-read"), QStringLiteral("uploading ") + name,
                                          std::nullopt, through ? *through : *network);
    }

    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NoticeLog> notices;

    // What one batch did: how often it completed, which jobs it handed back, and whether
    // uploadModule() was set at some point before completion.
    struct Run {
        int completions = 0;
        Uploads finished;
        bool publishedWhileRunning = false;
    };

    // Runs a batch to its completion, then lets stray callbacks arrive.
    Run run(Uploads uploads)
    {
        Run out;
        network->startUploads(uploads, [&](Uploads finished) {
            ++out.completions;
            out.finished = std::move(finished);
        });
        EXPECT_EQ(network->uploadModule(), nullptr); // started on a later turn
        // The condition also samples uploadModule() on every poll. The |= keeps an earlier
        // sighting, because the module is gone again once the batch has ended.
        waitFor([&] {
            out.publishedWhileRunning |= network->uploadModule() != nullptr;
            return out.completions > 0;
        });
        // The condition is never true, so this spends the full 300 ms turning the event loop. A
        // second completion arriving in that time would be counted.
        waitFor([] { return false; }, 300);
        EXPECT_EQ(network->uploadModule(), nullptr);
        return out;
    }

    // The requests of the transfers, leaving out the device registration every Network makes at start.
    std::vector<TestService::ReceivedRequest> transferRequests() const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &request : service.requests())
            if (request.path != "/v1/notify/update")
                out.push_back(request);
        return out;
    }

    // Builds on transferRequests(), so the device registration is left out here too. POST picks
    // the slot requests and PUT the transfers to storage.
    std::vector<TestService::ReceivedRequest> requests(const std::string &method) const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &request : transferRequests())
            if (request.method == method)
                out.push_back(request);
        return out;
    }
};

TEST_F(UploadBatch, TwoFilesGoToStorageWithOnlyTheStorageHeaders)
{
    // The replies are handed out in the order the slot requests arrive, so either job may get
    // /storage/1. The checks below therefore find each job's storage path from its own slot.
    service.onSequence(
        "POST", "/media",
        {slot(service, "/storage/1", "https://cdn.example/1"), slot(service, "/storage/2", "https://cdn.example/2")});
    service.on("PUT", "/storage/1", TestService::Reply::json(""));
    service.on("PUT", "/storage/2", TestService::Reply::json(""));
    const Uuid business = Uuid::random();
    // The name holds a space and a slash, both of which are removed: "my photo/1.jpg" becomes
    // "myphoto1.jpg", on the job and in the slot request.
    auto photo = std::make_shared<Uploader>(
        MediaType::imageUpload, QStringLiteral("my photo/1.jpg"), business, UploadSource::bytes(bytes(300, 'a')),
        QStringLiteral("PUT"), QStringLiteral("public-read"), QStringLiteral("photo"), std::nullopt, *network);
    // 3 << 20 is 3 * 1048576 = 3145728 bytes, the totalBytes expected below. The size is chosen
    // large enough for progress to be reported part of the way.
    auto model = job(QStringLiteral("model.pelmoxmodel"), bytes(3 << 20, 'm'));
    const std::map<Uploader *, QByteArray> sent{{photo.get(), bytes(300, 'a')}, {model.get(), bytes(3 << 20, 'm')}};
    std::map<Uploader *, std::vector<double>> progress;
    // The handler captures the raw pointer. Capturing the shared one would let the job's own
    // connection keep the job alive.
    for (const auto &upload : {photo, model})
        QObject::connect(upload.get(), &TransferJob::progressChanged,
                         [&progress, upload = upload.get()](double p) { progress[upload].push_back(p); });

    Run result;
    std::string log;
    {
        StdoutCapture output;
        result = run({photo, model});
        log = output.text();
    }

    EXPECT_EQ(result.completions, 1);
    EXPECT_TRUE(result.publishedWhileRunning);
    ASSERT_EQ(result.finished.size(), 2u);
    EXPECT_TRUE(notices->messages.isEmpty());
    EXPECT_EQ(photo->filename(), QStringLiteral("myphoto1.jpg"));

    const auto slots = requests("POST");
    ASSERT_EQ(slots.size(), 2u);
    std::vector<Json> bodies;
    for (const auto &request : slots) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok"); // the slot request is the service's
        bodies.push_back(Json::parse(request.body));
    }
    // Compared as parsed JSON, so the order of the keys does not matter. The model's body below
    // has no businessID at all, rather than an empty one.
    const Json photoBody = Json::parse(R"({"filename":"myphoto1.jpg","totalBytes":300,"businessID":")"
                                       + business.string() + R"(","mediaType":"imageUpload"})");
    const Json modelBody = Json::parse(
        R"({"filename":"model.pelmoxmodel","totalBytes":3145728,"mediaType":"imageUpload"})");
    EXPECT_TRUE((bodies[0] == photoBody && bodies[1] == modelBody)
                || (bodies[0] == modelBody && bodies[1] == photoBody));

    const auto puts = requests("PUT");
    ASSERT_EQ(puts.size(), 2u);
    for (const auto &upload : result.finished) {
        const QUrl presigned(QString::fromStdString(*upload->media()->putUploadRequestURL));
        // Compares paths alone, because the presigned URL also carries a query that the recorded
        // path leaves out.
        const auto put = std::find_if(puts.begin(), puts.end(),
                                      [&](const auto &r) { return r.path == presigned.path().toStdString(); });
        ASSERT_NE(put, puts.end());
        EXPECT_EQ(QByteArray::fromStdString(put->body), sent.at(upload.get()));
        EXPECT_EQ(put->header("x-amz-acl"), "public-read");
        // Holds for the model too, although its name ends otherwise: both jobs were created as
        // MediaType::imageUpload.
        EXPECT_EQ(put->header("content-type"), "image/jpeg");
        // These headers are for the media service. The storage is reached through the signature in
        // its URL and must not be sent the user's token.
        for (const char *absent : {"authorization", "binary-version", "operating-system"})
            EXPECT_FALSE(put->hasHeader(absent)) << absent;
        EXPECT_EQ(put->query.count("X-Amz-Signature"), 1u);
        EXPECT_EQ(*upload->completedURL(), QString::fromStdString(upload->media()->global.mediaURL));
    }

    // Progress may repeat a value but not fall back, and it must end at exactly 1.0, which a
    // listener can take as done.
    for (const auto &[upload, values] : progress) {
        ASSERT_FALSE(values.empty());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_GE(values.front(), 0.0);
        EXPECT_EQ(values.back(), 1.0);
    }
    const auto &modelProgress = progress[model.get()];
    EXPECT_TRUE(std::any_of(modelProgress.begin(), modelProgress.end(), [](double p) { return p > 0 && p < 1; }))
        << "a large file reports fractions on the way";
    // The signature grants access to the storage, so it must stay out of the log. The next check
    // shows that the storage path was printed, so the absence is not due to an empty log.
    EXPECT_EQ(log.find("SECRETSIGNATURE"), std::string::npos);
    EXPECT_NE(log.find("/storage/"), std::string::npos);
}

// One job of two fails at one step; the batch completes once with the other job and tells the user once.
struct FailureCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the suite.
    const char *name;
    // Sets up the replies before the jobs start. Each script gives a good slot to the first job
    // that asks and makes the second one fail.
    std::function<void(TestService &)> script;
};

class UploadBatchFailure : public UploadBatch, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UploadBatchFailure, CompletesOnceWithoutTheFailedJobAndOneNotification)
{
    service.on("PUT", "/storage/ok", TestService::Reply::json(""));
    GetParam().script(service);
    auto first = job(QStringLiteral("a.jpg"), bytes(1000, 'a'));
    auto second = job(QStringLiteral("b.jpg"), bytes(1000, 'b'));

    const Run result = run({first, second});

    EXPECT_EQ(result.completions, 1);
    ASSERT_EQ(result.finished.size(), 1u);
    const auto &stored = result.finished.front();
    EXPECT_EQ(stored->completedURL(), QStringLiteral("https://cdn.example/ok"));
    // Which job got the good slot depends on whose request came first, so the failed one is worked
    // out from the result instead of being assumed.
    const auto &failed = stored == first ? second : first;
    EXPECT_FALSE(failed->completedURL());
    // A failed job ends at this special value, which tells a listener that the transfer is over
    // without having succeeded.
    EXPECT_EQ(failed->progress(), TransferJob::failedProgress);
    EXPECT_EQ(notices->messages, QStringList{failedItem});
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, UploadBatchFailure,
    ::testing::Values(
        FailureCase{"StorageForbidden",
                    [](TestService &s) {
                        // Here the slot is granted and the storage itself refuses the bytes, so
                        // the failure comes at the last step.
                        s.onSequence("POST", "/media",
                                     {slot(s, "/storage/ok", "https://cdn.example/ok"),
                                      slot(s, "/storage/denied", "https://cdn.example/no")});
                        s.on("PUT", "/storage/denied", TestService::Reply::json("<Error>AccessDenied</Error>", 403));
                    }},
        FailureCase{"StorageConnectionReset",
                    [](TestService &s) {
                        s.onSequence("POST", "/media",
                                     {slot(s, "/storage/ok", "https://cdn.example/ok"),
                                      slot(s, "/storage/reset", "https://cdn.example/no")});
                        // The connection ends without an HTTP status, so this failure arrives as a
                        // transport error and not as a reply to be judged.
                        s.on("PUT", "/storage/reset", TestService::Reply::dropped());
                    }},
        FailureCase{"SlotRequestFails",
                    [](TestService &s) {
                        // Fails one step earlier: without a slot there is no address to send the
                        // bytes to.
                        s.onSequence(
                            "POST", "/media",
                            {slot(s, "/storage/ok", "https://cdn.example/ok"), TestService::Reply::json("{}", 500)});
                    }},
        FailureCase{
            "SlotWithoutUploadURL",
            [](TestService &s) {
                s.onSequence("POST", "/media", {slot(s, "/storage/ok", "https://cdn.example/ok"), slotWithout("")});
            }},
        FailureCase{"UploadURLNotWeb",
                    [](TestService &s) {
                        // The reply is well formed and has an upload URL, but the scheme is not a
                        // web one, so the job must fail instead of using it.
                        s.onSequence("POST", "/media",
                                     {slot(s, "/storage/ok", "https://cdn.example/ok"),
                                      slotWithout(R"("putUploadRequestURL":"file:///etc/passwd",)")});
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UploadBatch, AnEmptyBatchCompletesOnceWithNothingAndShowsNothing)
{
    // With no jobs there is no report to wait for, so completion has to come without one.
    // Otherwise a caller would wait forever.
    const Run result = run({});
    EXPECT_EQ(result.completions, 1);
    EXPECT_TRUE(result.finished.empty());
    EXPECT_TRUE(notices->messages.isEmpty());
    EXPECT_EQ(transferRequests().size(), 0u);
}

TEST_F(UploadBatch, JobsWithoutAServiceFailAndStillEndTheBatch)
{
    SettingsStore refused(dir.filePath(QStringLiteral("refused.json")));
    refused.setValue(QStringLiteral("service/baseURL"), "http://api.example.com");
    Network offline(refused, nullptr, &secrets);
    // Sends this network's notifications to the fixture's engine, so that they land in notices.
    // Without it the refusal would not be recorded there.
    offline.setEngine(engine.get());
    auto noService = job(QStringLiteral("a.pdf"), bytes(10, 'p'), &offline);
    // This job outlives the Network it was made with, which is destroyed at the end of the block,
    // before the batch starts. It has to fail cleanly and still be counted, or the batch would not
    // end.
    std::shared_ptr<Uploader> orphan;
    {
        Network gone(settings, nullptr, &secrets);
        orphan = job(QStringLiteral("b.pdf"), bytes(10, 'q'), &gone);
    }

    const Run result = run({noService, orphan});

    EXPECT_EQ(result.completions, 1);
    EXPECT_TRUE(result.finished.empty());
    EXPECT_EQ(transferRequests().size(), 0u);
    // Three notices for two jobs: one from the refused network saying why, then the general
    // failure once for each job.
    ASSERT_EQ(notices->messages.size(), 3);
    EXPECT_EQ(notices->messages[0],
              QStringLiteral("Networking Error / Pelmox is not connected to a service, so this is not available."));
    EXPECT_EQ(notices->messages.mid(1), (QStringList{failedItem, failedItem}));
}

TEST(UploadModule, CountsEachReportOnceAndIgnoresLateOnes)
{
    // No job is started here. The uploads serve as identities for the reports, so this network
    // needs no settings or service.
    Network network;
    auto upload = [&] {
        return std::make_shared<Uploader>(MediaType::data, QStringLiteral("x"), std::nullopt,
                                          UploadSource::bytes(QByteArray("x")), QStringLiteral("PUT"),
                                          QStringLiteral("public-read"), QString(), std::nullopt, network);
    };
    const UploadModule::Uploads jobs{upload(), upload(), upload()};
    int completions = 0;
    UploadModule::Uploads finished;
    UploadModule batch(nullptr, jobs, [&](UploadModule::Uploads done) {
        ++completions;
        finished = std::move(done);
    });
    batch.uploaderFinished(jobs[2].get());
    // A null report stands for a job that failed. It counts towards the end of the batch but adds
    // nothing to the finished list.
    batch.uploaderFinished(nullptr);
    EXPECT_EQ(completions, 0);
    // The third report for three jobs, after jobs[2] and the null one, so the batch completes
    // inside this call.
    batch.uploaderFinished(jobs[0].get());
    // Comes after completion and is ignored: it neither completes the batch again nor adds jobs[1]
    // to the result.
    batch.uploaderFinished(jobs[1].get());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(finished, (UploadModule::Uploads{jobs[2], jobs[0]})); // in the order they finished
    // Four reports were made, but counting stopped at the number of jobs.
    EXPECT_EQ(batch.notified(), 3);
}

} // namespace
