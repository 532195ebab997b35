// The one upload core through both of its bindings (the media package's and the application's), against the
// local test service.
#include "tests/service/account/MemorySecretStore.h"
#include "tests/service/media/PackageNetwork.h"
#include "tests/session/NoticeLog.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "session/Uploader.h"
#include "service/media/UploadModule.h"
#include "service/media/Uploader.h"
#include "service/account/OrvInterfacePreview.h"
#include "service/account/OrvNetworkPreview.h"
#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/http/HttpTransport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using Uploads = OrvMediaCore::Uploads;

// The notice that both bindings show for a failed job. The failure tests count how often it
// appears.
const QString failedItem = QStringLiteral("Networking Error / Failed to retrieve uploaded item.");

// seed makes files of the same length differ, and the i >> 12 term shifts the sequence every 4096
// bytes, so a misplaced block changes the hash. With seed 'a', which is 97, byte 0 is 97 and byte
// 4096 is 97 + 28672 + 1, which wraps to 98.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    // Through the pointer: indexing checks for sharing on every byte, which dominates a gibibyte.
    char *bytes = data.data();
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + (i >> 12));
    return data;
}

std::string sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

// Both bindings with their services and engines; one of them is driven per test.
struct Bindings {
    // The order of declaration sets the lifetimes. service, secrets and settings are handed to the
    // networks and so come before them, and dir has to exist before settings takes its path from
    // it. On destruction each notice log goes before the engine it watches, and engine goes before
    // network.
    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NoticeLog> engineNotices;
    OrvInterfacePreview interface;
    std::unique_ptr<PackageNetwork> package;
    std::unique_ptr<NoticeLog> interfaceNotices;

    Bindings()
    {
        // Whatever the shell running the tests has in these two variables cannot reach the Network
        // built below.
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        // Written before Network is constructed, so the origin is there whenever the settings are
        // read.
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        engine = std::make_unique<Engine>(network.get());
        engineNotices = std::make_unique<NoticeLog>(*engine);
        package = std::make_unique<PackageNetwork>(interface, service.baseURL());
        package->setSecretStore(secrets);
        interfaceNotices = std::make_unique<NoticeLog>(interface);
    }
};

// What differs between the bindings: the slot request and its reply, and where failures are shown.
struct Binding {
    const char *name;
    std::string slotPath;
    // The complete set of keys in the slot request. It is compared as a whole, so an extra key
    // fails the test just as a missing one does.
    std::set<std::string> bodyKeys;
    std::string kind; // the media type of the jobs made here, as the slot reply names it
    std::string contentType;
    // Returns the job through the base class that both bindings share, so the tests need not know
    // which Uploader they are driving.
    std::function<std::shared_ptr<OrvMedia::UploadJob>(Bindings &, const QString &filename, UploadSource)> make;
    // In both bindings this and account return the same object seen through two interfaces, one
    // for starting uploads and one for storing the token.
    std::function<OrvMediaCore &(Bindings &)> network;
    std::function<OrvAuthCore &(Bindings &)> account;
    std::function<QStringList &(Bindings &)> notices;
};

// GoogleTest finds this function by its name and argument types when it prints a parameter.
// Without it, the raw bytes of the struct would be shown.
void PrintTo(const Binding &binding, std::ostream *out)
{
    *out << binding.name;
}

// The table is built once, while the services are made anew for every test, so the functions take
// Bindings as an argument instead of capturing anything. The media type and the content type are
// separate columns because they need not correspond: the application sends spatialModel as
// application/zip.
const Binding bindings[] = {
    {"Package",
     "/v1/media",
     {"filename", "totalBytes", "mediaType"},
     "zip",
     "application/zip",
     [](Bindings &b, const QString &filename, UploadSource source) -> std::shared_ptr<OrvMedia::UploadJob> {
         return std::make_shared<OrvMedia::Uploader>(UrmMedia::MediaType::zip, filename, std::move(source),
                                                     QStringLiteral("public-read"), filename, std::nullopt,
                                                     std::nullopt, *b.package);
     },
     [](Bindings &b) -> OrvMediaCore & { return *b.package; },
     [](Bindings &b) -> OrvAuthCore & { return *b.package; },
     [](Bindings &b) -> QStringList & { return b.interfaceNotices->messages; }},
    {"Application",
     "/media",
     {"filename", "totalBytes", "businessID", "mediaType"},
     "spatialModel",
     "application/zip",
     [](Bindings &b, const QString &filename, UploadSource source) -> std::shared_ptr<OrvMedia::UploadJob> {
         return std::make_shared<Uploader>(MediaType::spatialModel, filename, Uuid::random(), std::move(source),
                                           QStringLiteral("PUT"), QStringLiteral("public-read"), filename, std::nullopt,
                                           *b.network);
     },
     [](Bindings &b) -> OrvMediaCore & { return *b.network; },
     [](Bindings &b) -> OrvAuthCore & { return *b.network; },
     [](Bindings &b) -> QStringList & { return b.engineNotices->messages; }},
};

// Runs each of its tests once per row of bindings. The slot helpers are public because the failure
// scripts further down are lambdas outside the class and call them.
class UploadCore : public ::testing::TestWithParam<Binding> {
public:
    // A slot on the test service's `path`, whose file will be at https://cdn.example/<last segment>.
    TestService::Reply slotFor(const std::string &path) const
    {
        // Takes what follows the last slash: in /storage/ok that slash is at index 8, which leaves
        // ok.
        return slot(storage(path), "https://cdn.example/" + path.substr(path.rfind('/') + 1));
    }
    // A slot with this presigned URL (none: left out).
    TestService::Reply slotWithURL(const std::optional<std::string> &putURL) const
    {
        return slot(putURL, "https://cdn.example/x");
    }

protected:
    Bindings b;

    const Binding &binding() const { return GetParam(); }
    OrvMediaCore &network() { return binding().network(b); }
    QStringList &notices() { return binding().notices(b); }

    // A slot reply whose presigned URL is `putURL` (none: left out) and whose file will be at `mediaURL`.
    TestService::Reply slot(const std::optional<std::string> &putURL, const std::string &mediaURL) const
    {
        // The trailing comma belongs to the optional part, so the reply remains valid JSON when
        // the URL is left out. The key is then missing altogether, not null or empty.
        const std::string put = putURL ? R"("putUploadRequestURL":")" + *putURL + R"(",)" : std::string();
        return TestService::Reply::json("{" + put + R"("global":{"id":")" + Uuid::random().string()
                                        + R"(","filename":"f","mediaURL":")" + mediaURL + R"(","mediaType":")"
                                        + binding().kind + R"("}})");
    }
    // A presigned URL on the test service, with a signature in its query.
    std::string storage(const std::string &path) const
    {
        // The signature is there to be searched for: the tests look for X-Amz-Signature in the
        // output to see whether the query of a presigned URL was printed.
        return b.service.baseURL().toStdString() + path + "?X-Amz-Signature=SECRETSIGNATURE&X-Amz-Expires=60";
    }

    // Replaces a file of the same name. The QFile is closed when this returns, so all bytes are
    // written out before the caller uses the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = b.dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return path;
    }

    // completions counts the callbacks instead of just noting that one came, so a batch that
    // completes twice shows up as 2. finished holds the jobs from the latest callback.
    struct Run {
        int completions = 0;
        Uploads finished;
    };

    // Starts a batch; the run fills in as it completes.
    std::shared_ptr<Run> start(Uploads uploads)
    {
        // Shared with the callback, so a completion that comes after the test has let go of the
        // run still writes to a live object.
        auto run = std::make_shared<Run>();
        network().startUploads(std::move(uploads), [run](Uploads finished) {
            ++run->completions;
            run->finished = std::move(finished);
        });
        return run;
    }

    // Runs a batch to its completion, then lets stray callbacks arrive.
    Run run(Uploads uploads)
    {
        const auto result = start(std::move(uploads));
        EXPECT_TRUE(waitFor([&] { return result->completions > 0; }, 60000));
        // The condition never holds, so this only keeps the event loop going for 200 ms, time
        // enough for a repeated completion to raise the count.
        waitFor([] { return false; }, 200);
        EXPECT_EQ(network().uploadModule(), nullptr);
        return *result;
    }

    std::vector<TestService::ReceivedRequest> requests(const std::string &method) const
    {
        std::vector<TestService::ReceivedRequest> out;
        // Calls to the notify path are left out, so they cannot upset the counts of slot and
        // storage requests.
        for (const auto &request : b.service.requests())
            if (request.method == method && request.path != "/v1/notify/update")
                out.push_back(request);
        return out;
    }
};

TEST_P(UploadCore, StreamsTheFileToItsSlotWithOnlyTheStorageHeaders)
{
    // The pass without a token has to come first, because the token stored in the second pass
    // stays in the shared secret store.
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "with a stored token" : "without a token");
        b.service.clearLog();
        if (signedIn)
            binding().account(b).storeToken(QStringLiteral("tok"));
        // 3 MiB and 17 bytes make 3145745, which is no round number of blocks. The seed differs
        // between the passes, so the body of the first cannot be taken for that of the second.
        const QByteArray bytes = pattern(3 * 1024 * 1024 + 17, signedIn ? 'a' : 'b');
        const QString path = file(QStringLiteral("loft.pelmoxmodel"), bytes);
        b.service.on("POST", binding().slotPath, slot(storage("/storage/loft"), "https://cdn.example/loft"));
        b.service.on("PUT", "/storage/loft", TestService::Reply::json(""));
        auto job = binding().make(b, QStringLiteral("loft.pelmoxmodel"), UploadSource::file(path));
        std::vector<double> progress;
        // Connected before the batch starts, so that no progress value is missed.
        QObject::connect(job.get(), &TransferJob::progressChanged, [&](double p) { progress.push_back(p); });

        Run result;
        std::string log;
        {
            StdoutCapture output;
            result = run({job});
            log = output.text();
        }

        EXPECT_EQ(result.completions, 1);
        ASSERT_EQ(result.finished.size(), 1u);
        EXPECT_TRUE(notices().isEmpty()) << notices().join(u'\n').toStdString();
        const auto slots = requests("POST");
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_EQ(slots[0].path, binding().slotPath);
        EXPECT_EQ(slots[0].header("Authorization"), signedIn ? "Bearer tok" : "");
        const Json body = Json::parse(slots[0].body);
        std::set<std::string> keys;
        for (const auto &[key, value] : body.items())
            keys.insert(key);
        EXPECT_EQ(keys, binding().bodyKeys);
        EXPECT_EQ(body["totalBytes"], bytes.size());
        EXPECT_EQ(body["mediaType"], binding().kind);

        const auto puts = requests("PUT");
        ASSERT_EQ(puts.size(), 1u);
        const auto &put = puts[0];
        EXPECT_EQ(put.header("x-amz-acl"), "public-read");
        EXPECT_EQ(put.header("content-type"), binding().contentType);
        EXPECT_EQ(put.header("content-length"), std::to_string(bytes.size()));
        // The storage host must not be sent the account's token or the service's own headers.
        // transfer-encoding is in the list because the body is sent with a known length and not in
        // chunks.
        for (const char *absent : {"authorization", "binary-version", "operating-system", "transfer-encoding"})
            EXPECT_FALSE(put.hasHeader(absent)) << absent;
        EXPECT_EQ(put.bodySize, std::size_t(bytes.size()));
        EXPECT_EQ(put.bodySha256, sha256(bytes));
        EXPECT_EQ(job->completedURL(), QStringLiteral("https://cdn.example/loft"));

        ASSERT_FALSE(progress.empty());
        // Progress may not go backwards and has to end at exactly 1.0. A jump straight from 0 to 1
        // fails too, since at least one value must lie in between.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0 && p < 1; }));
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_EQ(log.find("X-Amz-Signature"), std::string::npos);
        // This matches the three letters anywhere, so even the word token in a line printed during
        // the upload would fail the test.
        EXPECT_EQ(log.find("tok"), std::string::npos);
        // The path itself is expected in the output, which shows that the request was logged and
        // only its query held back.
        EXPECT_NE(log.find("/storage/loft"), std::string::npos);
    }
}

// One job of two fails at one step: the batch completes once with the other job, and the user hears once.
struct Failure {
    const char *name;
    // Scripts the failing job's slot (the other job's slot comes first) and storage; returns what to do once the
    // failing job's slot request has arrived.
    std::function<std::function<void()>(UploadCore &, TestService &, const QString &failingFile)> script;
};

class UploadCoreFailure : public UploadCore {
public:
    // Runs an ok job and a failing job as one batch. The script has to set up the replies before
    // the batch starts, and the function it may return is called while the slot replies are still
    // held back. A failed ASSERT leaves only this function, so the caller's loop goes on to the
    // next failure.
    void runFailure(const Failure &failure)
    {
        const QString okFile = file(QStringLiteral("ok.bin"), pattern(200000, 'o'));
        const QString failingFile = file(QStringLiteral("failing.bin"), pattern(200000, 'f'));
        b.service.on("PUT", "/storage/ok", TestService::Reply::json(""));
        const auto afterSlotRequest = failure.script(*this, b.service, failingFile);
        auto ok = binding().make(b, QStringLiteral("ok.bin"), UploadSource::file(okFile));
        auto failing = binding().make(b, QStringLiteral("failing.bin"), UploadSource::file(failingFile));

        Run result;
        std::string log;
        {
            StdoutCapture output;
            const auto running = start({ok, failing});
            if (afterSlotRequest) {
                // Both slot requests have to be in before the file is touched, so that the change
                // falls between a job's slot request and its PUT.
                ASSERT_TRUE(waitFor([&] { return requests("POST").size() == 2; }));
                afterSlotRequest();
            }
            ASSERT_TRUE(waitFor([&] { return running->completions > 0; }, 30000));
            waitFor([] { return false; }, 300);
            result = *running;
            log = output.text();
        }
        EXPECT_EQ(result.completions, 1);
        ASSERT_EQ(result.finished.size(), 1u);
        // The slot replies go out in the order the requests arrive: either job may have drawn the bad one.
        const auto stored = result.finished.front();
        const auto failed = stored == ok ? failing : ok;
        // When the script changes the file, both jobs get a good slot. It is then the file that
        // decides which job fails, not the order of arrival.
        if (afterSlotRequest) {
            EXPECT_EQ(failed, failing);
        }
        EXPECT_EQ(stored->completedURL(), QStringLiteral("https://cdn.example/ok"));
        EXPECT_EQ(stored->progress(), 1.0);
        EXPECT_FALSE(failed->completedURL());
        EXPECT_EQ(failed->progress(), TransferJob::failedProgress);
        // Counts this one text, so other messages do not matter but a repeated one does.
        EXPECT_EQ(notices().count(failedItem), 1) << notices().join(u'\n').toStdString();
        EXPECT_EQ(network().uploadModule(), nullptr);
        EXPECT_EQ(log.find("X-Amz-Signature"), std::string::npos);
    }
};

const Failure failures[] = {
    {"SlotRequestFails",
     [](UploadCore &t, TestService &s, const QString &) -> std::function<void()> {
         // The first POST to arrive gets the good slot and the second gets the error. The next
         // four rows use the same order and vary only what is wrong with the second slot or its
         // storage.
         s.onSequence("POST", t.GetParam().slotPath, {t.slotFor("/storage/ok"), TestService::Reply::json("{}", 500)});
         return {};
     }},
    {"SlotWithoutUploadURL",
     [](UploadCore &t, TestService &s, const QString &) -> std::function<void()> {
         s.onSequence("POST", t.GetParam().slotPath, {t.slotFor("/storage/ok"), t.slotWithURL(std::nullopt)});
         return {};
     }},
    {"MalformedUploadURL",
     [](UploadCore &t, TestService &s, const QString &) -> std::function<void()> {
         // The bracket around the IPv6 address is never closed, so the text cannot be parsed as a
         // URL.
         s.onSequence("POST", t.GetParam().slotPath,
                      {t.slotFor("/storage/ok"), t.slotWithURL("http://[::1/storage?X-Amz-Signature=SECRET")});
         return {};
     }},
    {"StorageForbidden",
     [](UploadCore &t, TestService &s, const QString &) -> std::function<void()> {
         s.onSequence("POST", t.GetParam().slotPath, {t.slotFor("/storage/ok"), t.slotFor("/storage/denied")});
         s.on("PUT", "/storage/denied", TestService::Reply::json("<Error>AccessDenied</Error>", 403));
         return {};
     }},
    {"StorageRefusesConnections",
     [](UploadCore &t, TestService &s, const QString &) -> std::function<void()> {
         // Listening makes the system pick a free port. Its number is read before close, and
         // afterwards nothing listens there, so a connection is refused.
         QTcpServer probe;
         EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
         const std::string closed = "http://127.0.0.1:" + std::to_string(probe.serverPort())
                                    + "/storage/x?X-Amz-Signature=SECRET";
         probe.close();
         s.onSequence("POST", t.GetParam().slotPath, {t.slotFor("/storage/ok"), t.slotWithURL(closed)});
         return {};
     }},
    {"FileRemovedBeforeItsPut",
     [](UploadCore &t, TestService &s, const QString &failingFile) -> std::function<void()> {
         // This one reply serves both jobs and is held for 1.5 seconds. That leaves time to remove
         // the file after the slot requests have arrived but before a PUT can begin.
         TestService::Reply held = t.slotFor("/storage/ok");
         held.delay = std::chrono::milliseconds(1500);
         s.on("POST", t.GetParam().slotPath, held);
         return [failingFile] { EXPECT_TRUE(QFile::remove(failingFile)); };
     }},
    {"FileResizedBeforeItsPut",
     [](UploadCore &t, TestService &s, const QString &failingFile) -> std::function<void()> {
         TestService::Reply held = t.slotFor("/storage/ok");
         held.delay = std::chrono::milliseconds(1500);
         s.on("POST", t.GetParam().slotPath, held);
         // Grows the file from 200000 to 200004 bytes, so it no longer has the size it had when
         // its job was made.
         return [failingFile] {
             QFile grown(failingFile);
             EXPECT_TRUE(grown.open(QIODevice::Append) && grown.write("more") == 4);
         };
     }},
};

TEST_P(UploadCoreFailure, EachFailureReportsOnceAndTheBatchCompletesOnce)
{
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        // All rows share one set of bindings. Without a fresh log the wait for two POSTs would be
        // met by old requests, and old notices would add to the count.
        b.service.clearLog();
        notices().clear();
        runFailure(failure);
    }
}

TEST_P(UploadCore, TwentyJobsCompleteTheirBatchOnce)
{
    std::vector<TestService::Reply> slots;
    Uploads jobs;
    for (int i = 0; i < 20; ++i) {
        const std::string path = "/storage/" + std::to_string(i);
        slots.push_back(slotFor(path));
        b.service.on("PUT", path, TestService::Reply::json(""));
        // The sizes run from 4096 to 4115 bytes, and the data comes from memory and not from a
        // file.
        jobs.push_back(binding().make(b, QStringLiteral("f%1").arg(i), UploadSource::bytes(pattern(4096 + i, 'x'))));
    }
    b.service.onSequence("POST", binding().slotPath, slots);

    const Run result = run(jobs);

    EXPECT_EQ(result.completions, 1);
    EXPECT_EQ(result.finished.size(), 20u);
    // Compared as sets because the jobs may finish in any order. Together with the count of 20
    // this also rules out one job being listed twice.
    EXPECT_EQ(std::set<std::shared_ptr<OrvMedia::UploadJob>>(result.finished.begin(), result.finished.end()),
              std::set<std::shared_ptr<OrvMedia::UploadJob>>(jobs.begin(), jobs.end()));
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(requests("PUT").size(), 20u);
}

TEST_P(UploadCore, ABatchStartedDuringAnotherKeepsBothCompletions)
{
    TestService::Reply quick = TestService::Reply::json("");
    quick.delay = std::chrono::milliseconds(100);
    TestService::Reply slow = TestService::Reply::json("");
    // Three seconds against 100 ms keeps the second batch running well after the first has
    // completed, which the checks in between depend on.
    slow.delay = std::chrono::milliseconds(3000);
    b.service.onSequence("POST", binding().slotPath,
                         {slotFor("/storage/a1"), slotFor("/storage/a2"), slotFor("/storage/b1")});
    b.service.on("PUT", "/storage/a1", quick);
    b.service.on("PUT", "/storage/a2", quick);
    b.service.on("PUT", "/storage/b1", slow);

    const auto first = start({binding().make(b, QStringLiteral("a1"), UploadSource::bytes("one")),
                              binding().make(b, QStringLiteral("a2"), UploadSource::bytes("two"))});
    ASSERT_TRUE(waitFor([&] { return network().uploadModule() != nullptr; }));
    // Kept only for comparing addresses and never dereferenced, since the network may have let go
    // of this batch by then.
    const OrvMedia::UploadModule *firstBatch = network().uploadModule();
    // Slots are given out in order of arrival. If b1 asked before a1 and a2 had both done so, it
    // would take one of their slots, and the slow storage reply would fall to the first batch.
    ASSERT_TRUE(waitFor([&] { return requests("POST").size() == 2; }));
    const auto second = start({binding().make(b, QStringLiteral("b1"), UploadSource::bytes("three"))});
    ASSERT_TRUE(waitFor([&] { return network().uploadModule() != firstBatch; }));
    const OrvMedia::UploadModule *secondBatch = network().uploadModule();
    // The wait above also ends if the module has become null, so that case is ruled out here.
    ASSERT_NE(secondBatch, nullptr);

    ASSERT_TRUE(waitFor([&] { return first->completions > 0; }));
    EXPECT_EQ(second->completions, 0);
    EXPECT_EQ(network().uploadModule(), secondBatch); // the first completion cleared only its own batch
    ASSERT_TRUE(waitFor([&] { return second->completions > 0; }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(first->completions, 1);
    EXPECT_EQ(first->finished.size(), 2u);
    EXPECT_EQ(second->completions, 1);
    EXPECT_EQ(second->finished.size(), 1u);
    EXPECT_EQ(network().uploadModule(), nullptr);
    EXPECT_TRUE(notices().isEmpty());
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bindings, UploadCore, ::testing::ValuesIn(bindings),
                         [](const auto &info) { return std::string(info.param.name); });
// The derived fixture is a suite of its own and is not covered by the line above. Without this,
// its tests would not run for any binding.
INSTANTIATE_TEST_SUITE_P(Bindings, UploadCoreFailure, ::testing::ValuesIn(bindings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UploadCoreMemory, AGibibyteUploadRaisesThePeakResidentMemoryByUnder64MB)
{
    Bindings b;
    constexpr qint64 size = qint64(1) << 30;
    const QString path = b.dir.filePath(QStringLiteral("large.bin"));
    QCryptographicHash sha(QCryptographicHash::Sha256);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (qint64 written = 0; written < size;) {
            // The seed is the number of the 1 MiB chunk, so neighbouring chunks differ. It wraps
            // after 256 chunks. The hash grows along with the file, so the whole gibibyte is never
            // held in memory.
            const QByteArray chunk = pattern(1 << 20, char(written >> 20));
            ASSERT_EQ(out.write(chunk), chunk.size());
            sha.addData(chunk);
            written += chunk.size();
        }
    }
    b.service.on("POST", "/v1/media",
                 TestService::Reply::json(
                     R"({"putUploadRequestURL":")" + b.service.baseURL().toStdString()
                     + R"(/storage/large","global":{"id":")" + Uuid::random().string()
                     + R"(","filename":"large.bin","mediaURL":"https://cdn.example/large","mediaType":"data"}})"));
    b.service.on("PUT", "/storage/large", TestService::Reply::json(""));
    auto job = std::make_shared<OrvMedia::Uploader>(UrmMedia::MediaType::data, QStringLiteral("large.bin"),
                                                    UploadSource::file(path), QStringLiteral("private"),
                                                    QStringLiteral("Large"), std::nullopt, std::nullopt, *b.package);

    // The peak does not fall by itself, so it is reset after the file has been written. Otherwise
    // a high mark from the preparation could hide what the upload uses.
    resetPeakResidentMemory();
    const long before = peakResidentKiB();
    int completions = 0;
    // Adds the number of finished jobs plus one, so a batch that completes without its job still
    // ends the wait, but with 1. The expected 2 stands for one completion with one job.
    b.package->startUploads(Uploads{job}, [&](Uploads finished) { completions += int(finished.size()) + 1; });
    ASSERT_TRUE(waitFor([&] { return completions > 0; }, 300000));
    const long after = peakResidentKiB();

    EXPECT_EQ(completions, 2);
    EXPECT_EQ(job->completedURL(), QStringLiteral("https://cdn.example/large"));
    // The log also holds the slot request, so the upload is taken from the end of the list.
    const auto puts = b.service.requests();
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(puts.back().bodySize, std::size_t(size));
    EXPECT_EQ(puts.back().bodySha256, sha.result().toHex().toStdString());
    ASSERT_GT(before, 0);
    std::printf("1 GiB upload: peak resident memory rose by %ld KiB\n", after - before);
    // Both readings are in KiB, so the limit is 65536 KiB, or 64 MiB. That is a sixteenth of the
    // file, so an upload that loaded all of it into memory would go far past the limit.
    EXPECT_LT(after - before, 64 * 1024) << "peak resident KiB before " << before << ", after " << after;
}

} // namespace
