/*
 * Runs recordings of the scene view and brings each finished file to where the user wants it.
 * startRecording sets record_ and gives videoRenderer_ a predicate over that flag; endRecording
 * clears it, so one flag ends all running renders. A delivered file goes through saveRecording to
 * Saving::run on the thread pool, and saved reports the outcome. rendersInFlight_ counts renders
 * started but not yet delivered, so that one failure does not end the recording state while others
 * still run.
 */
#include "scene/modules/MediaModule.h"

#include "scene/modules/FailureNotice.h"

#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "ui-kit/TemplateArt.h"

#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using E = SpatialEventBridge;

constexpr QSize recordingSize(1920, 1080);
constexpr int recordingFps = 42;
constexpr QSizeF overlaySize(480, 120);

// Copies source to destination through a temporary file in the destination's folder renamed into
// place when complete; an existing file is never replaced. The reason on failure.
QString copyAtomically(const QString &source, const QString &destination)
{
    // Checked first because QSaveFile's commit would replace a file of that name.
    if (QFileInfo::exists(destination))
        return QStringLiteral("a file named %1 is already there").arg(QFileInfo(destination).fileName());
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return input.errorString();
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly))
        return output.errorString();
    constexpr qint64 chunk = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(chunk);
        // An empty read alone is no failure; the device's error state decides.
        if (bytes.isEmpty() && input.error() != QFileDevice::NoError)
            return input.errorString();
        // Returning without commit makes QSaveFile discard its temporary file, so no partial video
        // appears under the final name.
        if (output.write(bytes) != bytes.size())
            return output.errorString();
    }
    if (!output.commit())
        return output.errorString();
    return {};
}

} // namespace

// Where a delivered recording ended up, worked out on the thread pool.
struct MediaModule::Saving {
    QString destination;   // the file asked for
    QString copyError;     // why it is not there; empty when it is
    QString libraryPath;   // the Movies folder's copy when the first copy failed
    QString libraryError;  // why that failed too
    QString temporaryFile; // the recording in the private folder

    // Runs on a pool thread with values of its own and touches no module state. The library is
    // tried only after the direct copy failed, and cleanUp is reached only once one of the two
    // copies exists.
    static Saving run(QString temporaryFile, QString destination, video::MovieLibrary movies,
                      VideoRenderer::CleanUp cleanUp)
    {
        Saving saving{std::move(destination), {}, {}, {}, std::move(temporaryFile)};
        saving.copyError = copyAtomically(saving.temporaryFile, saving.destination);
        if (!saving.copyError.isEmpty()) {
            consoleLine(QStringLiteral("MediaModule Error: ") + saving.copyError);
            const video::MovieLibrary::Added added = movies.add(saving.temporaryFile,
                                                                QFileInfo(saving.destination).fileName());
            saving.libraryPath = added.path;
            saving.libraryError = added.error;
            if (!added.error.isEmpty())
                return saving; // the recording stays where it is
        }
        cleanUp();
        return saving;
    }
};

VideoRendererOptions MediaModule::defaultOptions()
{
    return {recordingSize, recordingFps, template_art::image(QStringLiteral("poweredbyoverlay"), overlaySize, 1)};
}

QString MediaModule::fileName(const QDateTime &moment)
{
    return QStringLiteral("PelmoxRender-%1.mp4").arg(moment.toUTC().toString(Qt::ISODateWithMs));
}

MediaModule::MediaModule(VideoRendererOptions options, video::MovieLibrary movies)
    : videoRenderOptions_(std::move(options)), movies_(std::move(movies))
{
}

MediaModule::~MediaModule() = default;

void MediaModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::media,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
    // The renderer's time follows the newest view while recording, and holds the moment recording
    // ended until the recordings have seen it; other frame listeners stay as they are.
    followsView_ = view ? view->addFrameCallback([this](double time) {
        if (record_)
            videoRenderer_.setTime(time);
    })
                        : scene::render::FrameCallbackToken();
}

void MediaModule::teardown()
{
    // Cuts the event and frame feeds only; record_ and the renders in flight keep their state.
    cancellable_.clear();
    followsView_.reset();
}

void MediaModule::handle(const SpatialEventBridge &value)
{
    if (const auto *render = value.as<E::RenderVideo>())
        startRecording(render->toUrl);
    else if (value.as<E::EndRecording>())
        endRecording();
}

void MediaModule::startRecording(const QUrl &folder)
{
    consoleLine(QStringLiteral("Starting video render"));
    if (!view_ || !view_->scene())
        return fail(QStringLiteral("There is no scene on screen to record."));
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return fail(
            QStringLiteral("The destination %1 is not a folder on this computer.").arg(folder.toDisplayString()));
    // Counted before render is called, because saveRecording takes one off on delivery, whether or
    // not the render succeeded.
    ++rendersInFlight_;
    // Replaces the time left from an earlier recording, as the frame callback sets none while
    // record_ is false.
    videoRenderer_.setTime(scene::SceneClock::time());
    // Must come before render: the predicate passed there asks for a stop whenever record_ is
    // false.
    setRecording(true);
    videoRenderer_.render(
        view_, videoRenderOptions_, [this] { return !record_; },
        [this, folder](const VideoRenderResult &result, VideoRenderer::CleanUp cleanUp) {
            saveRecording(result, std::move(cleanUp), folder);
        });
}

void MediaModule::endRecording()
{
    consoleLine(QStringLiteral("Ending recording"));
    // Only the first end sets the closing time; a repeated EndRecording must not move the moment
    // held for renders still finishing.
    if (record_)
        videoRenderer_.setTime(scene::SceneClock::time());
    setRecording(false);
}

void MediaModule::saveRecording(const VideoRenderResult &result, VideoRenderer::CleanUp cleanUp, const QUrl &folder)
{
    --rendersInFlight_;
    if (!result.succeeded()) {
        // Nothing records any more when the last recording failed.
        if (rendersInFlight_ == 0)
            setRecording(false);
        return fail(QStringLiteral("The video could not be recorded: %1.").arg(result.error));
    }
    // Recordings delivered within one millisecond still get names of their own.
    QDateTime moment = QDateTime::currentDateTimeUtc();
    // Two deliveries at .123 are named .123 and .124, and a third in that millisecond .125,
    // because lastNamed_ keeps the shifted time. The comparison also covers a clock that was set
    // back.
    if (lastNamed_.isValid() && moment <= lastNamed_)
        moment = lastNamed_.addMSecs(1);
    lastNamed_ = moment;
    const QString destination = QDir(folder.toLocalFile()).filePath(fileName(moment));
    consoleLine(QStringLiteral("Outputting video. Copying from %1 to %2")
                    .arg(result.file.toString(), QUrl::fromLocalFile(destination).toString()));
    // The watcher belongs to the module: if the module goes first, a copy under way carries on in
    // the pool, but saved is not called.
    auto *watcher = new QFutureWatcher<Saving>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Deferred, since the watcher is still emitting and its result is read next.
        watcher->deleteLater();
        saved(watcher->result());
    });
    // Set after connecting, so that a copy finishing at once is still noticed.
    watcher->setFuture(
        QtConcurrent::run(&Saving::run, result.file.toLocalFile(), destination, movies_, std::move(cleanUp)));
}

void MediaModule::saved(const Saving &saving)
{
    // Where the video is comes first: the banner shows two lines.
    const QString folder = QDir::toNativeSeparators(QFileInfo(saving.destination).absolutePath());
    // Has to be tested first: libraryError is also empty when the library was never tried.
    if (saving.copyError.isEmpty())
        return Q_EMIT recordingSaved(saving.destination);
    if (saving.libraryError.isEmpty())
        return fail(QStringLiteral("The video is in %1 as %2: %3 refused it (%4).")
                        .arg(QDir::toNativeSeparators(QFileInfo(saving.libraryPath).absolutePath()),
                             QFileInfo(saving.libraryPath).fileName(), folder, saving.copyError));
    fail(QStringLiteral("The video is still in %1: %2 refused it (%3), and so did %4 (%5).")
             .arg(QDir::toNativeSeparators(saving.temporaryFile), folder, saving.copyError,
                  QDir::toNativeSeparators(movies_.folder()), saving.libraryError));
}

void MediaModule::fail(const QString &message)
{
    // Leaves record_ alone, so callers decide whether a failure also ends the recording state.
    consoleLine(QStringLiteral("MediaModule Error: ") + message);
    notifyFailure(spatial_, QString::fromLatin1(errorHeadline), message);
    Q_EMIT recordingFailed(message);
}

void MediaModule::setRecording(bool recording)
{
    // Starting a second recording during the first changes nothing here, so listeners hear only
    // real changes.
    if (record_ == recording)
        return;
    record_ = recording;
    Q_EMIT recordingChanged(recording);
}

#include "moc_MediaModule.cpp"
