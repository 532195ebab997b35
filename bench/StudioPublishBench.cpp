// What a member waits for when publishing from the studio: Confirm to the first upload-slot request for a 200 MB
// model folder with 20 tour stops and 20 photos, against the Compressor alone packing that folder; and the
// longest stall of the main thread while the whole publication runs to the post.
#include "tests/service/account/MemorySecretStore.h"
#include "tests/features/studio/StorageScript.h"
#include "tests/support/TestService.h"
#include "tests/support/WriteFile.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/viewer/TourStopImage.h"

#include "session/Compressor.h"
#include "session/Engine.h"
#include "session/Network.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "scene/InertModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr qint64 folderBytes = 200LL << 20;
constexpr int stopCount = 20;
constexpr int photoCount = 20;

// An OBJ of text (a quarter of the folder) and textures of noisy pictures' bytes (the rest), as scanned
// interiors come.
void writeFolder(const QString &folder)
{
    QByteArray obj;
    obj.reserve(int(folderBytes / 4));
    QRandomGenerator random(7);
    while (obj.size() < folderBytes / 4)
        obj += QByteArray("v ") + QByteArray::number(random.bounded(1000.0), 'f', 4) + ' '
               + QByteArray::number(random.bounded(1000.0), 'f', 4) + ' '
               + QByteArray::number(random.bounded(1000.0), 'f', 4) + '\n';
    writeFile(folder + QStringLiteral("/house.obj"), obj);
    writeFile(folder + QStringLiteral("/house.mtl"), "newmtl wall\nmap_Kd textures/t0.png\n");
    const qint64 textureBytes = 10LL << 20;
    for (int t = 0; t < int(folderBytes * 3 / 4 / textureBytes); ++t) {
        QByteArray texture(int(textureBytes), Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(texture.data()), int(textureBytes / 4));
        writeFile(folder + QStringLiteral("/textures/t%1.png").arg(t), texture);
    }
}

QImage snapshot(int seed)
{
    QImage image(1280, 800, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 17 % 360, 90, 200));
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect((i * 97 + seed) % 1200, (i * 53) % 760, 80, 40), QColor::fromHsv(i * 9 % 360, 200, 120));
    return image;
}

// Where the main thread's time went while an event was being delivered: the longest delivery since the last
// look, with its event type and receiver class.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Delivery {
        double ms = 0;
        int type = 0;
        QByteArray receiver;
    };

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const int type = event->type();
        const QByteArray receiverClass = receiver->metaObject()->className();
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > longest_.ms)
            longest_ = {ms, type, receiverClass};
        return result;
    }
    Delivery takeLongest() { return std::exchange(longest_, Delivery{}); }

private:
    Delivery longest_;
};

// The main thread's CPU time and time spent runnable but waiting for a core, both in ms since it started.
struct ThreadClock {
    double cpuMs = 0;
    double waitingMs = 0;

    static ThreadClock now()
    {
        ThreadClock clock;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        clock.cpuMs = cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
        // schedstat: time on a CPU, time waiting on a run queue (ns), time slices.
        if (std::FILE *file = std::fopen("/proc/thread-self/schedstat", "r")) {
            unsigned long long running = 0, waiting = 0;
            if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2)
                clock.waitingMs = waiting / 1e6;
            std::fclose(file);
        }
        return clock;
    }
};

// The longest time the main thread went without serving a 1 ms timer while it ran, and each gap over the target
// with what the thread did meanwhile: running our code (CPU), waiting for a core, or blocked.
class StallWatch {
public:
    struct Stall {
        double atSeconds; // when the gap ended, since the watch started
        double ms;
        double cpuMs;
        double waitingMs;
        TimedApplication::Delivery longest;
    };
    static constexpr double reportedMs = 50;

    StallWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double ms = sinceTick_.nsecsElapsed() / 1e6;
            const ThreadClock clock = ThreadClock::now();
            const auto longest = application()->takeLongest();
            longestMs_ = std::max(longestMs_, ms);
            if (ms > reportedMs)
                stalls_.push_back({sinceStart_.elapsed() / 1000.0, ms, clock.cpuMs - atTick_.cpuMs,
                                   clock.waitingMs - atTick_.waitingMs, longest});
            atTick_ = clock;
            sinceTick_.restart();
        });
        application()->takeLongest();
        atTick_ = ThreadClock::now();
        sinceStart_.start();
        sinceTick_.start();
        timer_.start();
    }
    double longestMs() const { return longestMs_; }

    void print(const char *phase) const
    {
        for (const Stall &stall : stalls_)
            std::printf(
                "  %s, at %.2f s: main thread away %.1f ms: on CPU %.1f ms, waiting for a core %.1f ms, blocked %.1f "
                "ms; longest event %.1f ms (type %d to %s)\n",
                phase, stall.atSeconds, stall.ms, stall.cpuMs, stall.waitingMs,
                std::max(0.0, stall.ms - stall.cpuMs - stall.waitingMs), stall.longest.ms, stall.longest.type,
                stall.longest.receiver.constData());
    }

private:
    static TimedApplication *application() { return static_cast<TimedApplication *>(qApp); }

    QTimer timer_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceTick_;
    ThreadClock atTick_;
    double longestMs_ = 0;
    std::vector<Stall> stalls_;
};

// Serves events until done is set, sleeping between them as the application's own loop does.
void serveUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Studio {
    Studio()
    {
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}"));
        secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = QStringLiteral("t");
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        auto inert = [] { return std::make_unique<InertModule>(); };
        spatial = std::make_unique<Spatial>(
            Spatial::Modules{inert(), inert(), inert(), inert(), inert(), inert(), inert(), inert()});
        engine = std::make_unique<Engine>(network.get(), spatial.get());
    }

    // A new showcase of the folder with its stops and photos, ready to publish.
    std::unique_ptr<ShowcaseEditor> editor(const QString &folder)
    {
        Business::Micro business;
        business.id = Uuid::random();
        auto made = std::make_unique<ShowcaseEditor>(ShowcaseEditor::Create{business}, *engine, *network);
        using Target = ShowcaseEditor::ImportTarget;
        made->importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/house.obj"))}, Target::obj);
        made->importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/house.mtl"))}, Target::mtl);
        made->importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/textures"))}, Target::texturesFolder);
        while (made->importing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::vector<TourItem> tour;
        for (int i = 0; i < stopCount; ++i) {
            TourItem stop;
            stop.title = "Stop " + std::to_string(i + 1);
            stop.localImage = std::make_shared<TourStopImage>(snapshot(i));
            tour.push_back(stop);
        }
        spatial->setBoundingBox(Spatial::BoundingBox{{0, 0, 0}, {8, 3, 6}});
        spatial->setTour(tour);
        for (int i = 0; i < photoCount; ++i)
            made->addPhoto(snapshot(100 + i));
        Showcase::Global record = *made->showcase();
        record.micro.title = "Lake House";
        made->setShowcase(record);
        return made;
    }

    QTemporaryDir dir;
    TestService service;
    MemorySecretStore secrets;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<Engine> engine;
};

void BM_ConfirmToFirstSlotRequest(benchmark::State &state)
{
    Studio studio;
    const QString folder = studio.dir.filePath(QStringLiteral("picked"));
    writeFolder(folder);
    for (auto _ : state) {
        // The Compressor alone on the imported folder; the main thread's stalls meanwhile are the machine's.
        auto editor = studio.editor(folder);
        auto aloneStalls = std::make_unique<StallWatch>();
        QElapsedTimer alone;
        alone.start();
        bool packed = false;
        Compressor compressor(*editor->modelData().modelFolder, studio.dir.filePath(QStringLiteral("alone.zip")),
                              QStringLiteral("compressing model"), [&] { packed = true; });
        serveUntil(packed);
        const double aloneSeconds = alone.elapsed() / 1000.0;
        const double aloneStallMs = aloneStalls->longestMs();
        aloneStalls->print("Compressor alone");
        aloneStalls.reset();

        // Confirm to the first slot request, then the rest of the publication, watching the main thread.
        scriptStorage(studio.service, 2 + stopCount + 1 + photoCount);
        Showcase::Global reply;
        reply.micro.id = Uuid::random();
        studio.service.on("POST", "/showcases", TestService::Reply::json(json_coding::encodeString(reply)));
        studio.service.clearLog();
        bool finished = false;
        bool posted = false;
        QObject::connect(editor.get(), &ShowcaseEditor::publicationFinished, [&](bool ok) {
            posted = ok;
            finished = true;
        });
        QElapsedTimer confirm;
        confirm.start();
        auto stalls = std::make_unique<StallWatch>();
        editor->publish();
        while (studio.service.requestsTo("/media").empty() && !finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double firstSlotSeconds = confirm.elapsed() / 1000.0;
        serveUntil(finished);
        const double postedSeconds = confirm.elapsed() / 1000.0;
        const double longestStallMs = stalls->longestMs();
        stalls->print("publication");
        stalls.reset();
        if (!posted)
            state.SkipWithError("the publication did not post");
        state.SetIterationTime(firstSlotSeconds);
        const double ratio = firstSlotSeconds / aloneSeconds;
        state.counters["compressor_alone_s"] = aloneSeconds;
        state.counters["ratio"] = ratio;
        state.counters["longest_stall_ms"] = longestStallMs;
        state.counters["compressor_alone_stall_ms"] = aloneStallMs;
        std::printf("Confirm to first slot request %.2f s, Compressor alone %.2f s: ratio %.2f (target <= 1.2); "
                    "posted after %.2f s; longest main-thread stall %.1f ms (target < 50 ms; %.1f ms while the "
                    "Compressor runs alone)\n",
                    firstSlotSeconds, aloneSeconds, ratio, postedSeconds, longestStallMs, aloneStallMs);
    }
}
BENCHMARK(BM_ConfirmToFirstSlotRequest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The studio's copies and packages go to a home of the benchmark's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    TimedApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
