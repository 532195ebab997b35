/*
 * Turns a showcase id into a page and a model in the scene. open() pushes the page with a loader
 * for the record; once the record arrives, startModelLoad() passes on its tour and package
 * address, loadModel() gets the package through the cache, and handOff() gives the unpacked folder
 * to the scene's model module. requestedModel_ ties these steps together: it names the one URL
 * still wanted, and progress or results for another URL are dropped. Loads and withdrawals are
 * queued, so they take effect in the order they were asked for.
 */
#include "session/ShowcaseOpening.h"

#include "session/ModelCache.h"

#include "service/account/OrvAuthCore.h"
#include "service/RequestFailureMessage.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"
#include "resources/samples/SampleRecord.h"
#include "ui-kit/PreviewMode.h"

#include <algorithm>

using engine::NavigationViewMode;

ShowcaseOpening::ShowcaseOpening(OrvAuthCore &account, QObject *parent)
    : QObject(parent), account_(account), modelCache_(std::make_unique<ModelCache>())
{
}

// Defined here because the header only declares ModelCache, and unique_ptr needs the complete type
// to delete it.
ShowcaseOpening::~ShowcaseOpening() = default;

void ShowcaseOpening::setEngine(NetworkEngine *engine)
{
    engine_ = engine;
    // Cleared before the early return, so that no subscription to the former engine's scene stays
    // when the new one has no scene.
    sceneEvents_ = {};
    Spatial *spatial = engine ? engine->spatial() : nullptr;
    if (!spatial)
        return;
    sceneEvents_ = spatial->event().subscribe([this](const SpatialEventBridge &value) {
        if (!value.as<SpatialEventBridge::RemoveModel>())
            return;
        // Queued like the loads it follows, so that a load asked for right after still counts.
        QMetaObject::invokeMethod(this, &ShowcaseOpening::withdrawModelLoad, Qt::QueuedConnection);
    });
}

void ShowcaseOpening::open(const Uuid &showcaseID)
{
    if (isPreviewMode()) {
        // The sample showcase on the sample scene, without a request.
        auto sample = sampleRecord<Showcase::Global>(QStringLiteral("ShowcaseResponse"));
        if (sample && engine_)
            engine_->pushPageLater(this, [sample = std::move(*sample)] {
                return NavigationViewMode::ShowcaseView{std::make_shared<NetworkLoader<Showcase::Global>>(sample)};
            });
        return;
    }
    // The identifier goes into the path in its canonical form.
    const auto url = account_.serviceURL(QStringLiteral("/showcase/") + QString::fromStdString(showcaseID.string()),
                                         {});
    if (!url || !engine_)
        return;
    // The token is read when this function runs, not when open() was called.
    engine_->pushPageLater(this, [this, url = *url] {
        Q_EMIT loading(true);
        auto loader = std::make_shared<NetworkLoader<Showcase::Global>>(
            &account_,
            NetworkLoader<Showcase::Global>::Request{url, account_.token(), QStringLiteral("GET"), std::nullopt},
            std::nullopt, [self = QPointer<ShowcaseOpening>(this)](const Showcase::Global &showcase) {
                if (self)
                    self->startModelLoad(showcase);
            });
        // The loader is captured as a plain pointer: a shared one inside its own connection would
        // keep the loader alive for good.
        connect(loader.get(), &NetworkLoaderBase::changed, this, [this, loader = loader.get()] {
            if (loader->failure())
                Q_EMIT failed(QStringLiteral("The showcase could not be opened. ")
                              + requestFailureMessage(*loader->failure()));
        });
        return NavigationViewMode::ShowcaseView{std::move(loader)};
    });
}

QUrl ShowcaseOpening::modelURL(const Showcase::Global &showcase)
{
    // Strict mode makes a malformed address an invalid URL, where the default mode would try to
    // mend it; startModelLoad() then reports it as a failure.
    return QUrl(QString::fromStdString(showcase.micro.modelURL), QUrl::StrictMode);
}

void ShowcaseOpening::startModelLoad(const Showcase::Global &showcase)
{
    if (isPreviewMode())
        return;
    const QUrl url = modelURL(showcase);
    if (!http::isWebURL(url)) {
        failModelLoad(url, QStringLiteral("Could not decode model URL"));
        return;
    }
    if (engine_ && engine_->spatial())
        engine_->spatial()->setTour(showcase.tour);
    loadModel(url);
}

void ShowcaseOpening::loadModel(const QUrl &url)
{
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            // setProgress() never goes down, so another URL has to start from none: with 0.8 left
            // from the last package, the new one's 0.1 would be ignored. Asking again for the same
            // URL keeps the fraction reached.
            if (requestedModel_ != url)
                setProgress(std::nullopt);
            requestedModel_ = url;
            if (!http::isWebURL(url)) {
                requestedModel_.reset();
                failModelLoad(url, QStringLiteral("Could not decode model URL"));
                return;
            }
            QPointer<ShowcaseOpening> self(this);
            modelCache_->load(
                url,
                // A length not known at first is not made up later from the bytes that arrived.
                [self, url, unknownLength = std::make_shared<bool>(false)](qint64 done, qint64 total) {
                    // Once a total of 0 or less is seen, this load shows no fraction, even if a
                    // later call brings a total; it also keeps the division below from a zero.
                    // With a known length, 300 of 1200 bytes gives 0.25.
                    if (total <= 0)
                        *unknownLength = true;
                    if (self && self->requestedModel_ == url && !*unknownLength)
                        self->setProgress(std::clamp(double(done) / double(total), 0.0, 1.0));
                },
                [self, url](const ModelCache::Result &result) {
                    // The screen that asked for another model, or left, must not get this one.
                    if (!self || self->requestedModel_ != url)
                        return;
                    // The request ends before its outcome is handled. A second load joined to the
                    // same URL then stops at the check above, so the folder is handed over once,
                    // and a model removed from here on finds nothing to withdraw.
                    self->requestedModel_.reset();
                    self->setProgress(std::nullopt);
                    if (result.folder.isEmpty()) {
                        self->failModelLoad(url, result.failure);
                        return;
                    }
                    if (!result.unpackedNow)
                        consoleLine(QStringLiteral("Retrieving file from duvu cache"));
                    self->handOff(url, result.folder, result.unpackedNow);
                });
        },
        Qt::QueuedConnection);
}

void ShowcaseOpening::failModelLoad(const QUrl &url, const QString &message)
{
    Q_EMIT failed(message);
    Q_EMIT modelLoadFailed(url);
}

void ShowcaseOpening::withdrawModelLoad()
{
    // Without a pending package the loading indicator is left alone, as it may belong to another
    // step.
    if (!requestedModel_)
        return;
    requestedModel_.reset();
    setProgress(std::nullopt);
    Q_EMIT loading(false);
}

void ShowcaseOpening::setProgress(std::optional<double> progress)
{
    // Keeps the fraction from falling or repeating; setting none always passes this check, which
    // is how a new load starts over.
    if (progress && progress_ && *progress <= *progress_)
        return;
    if (progress == progress_)
        return;
    Q_EMIT changed();
    progress_ = progress;
}

void ShowcaseOpening::handOff(const QUrl &url, const QString &folder, bool unpackedNow)
{
    Spatial *spatial = engine_ ? engine_->spatial() : nullptr;
    ModelHandOff *model = spatial ? spatial->model() : nullptr;
    if (!model) {
        // Nobody will report a loaded model: the indicator must not wait for one.
        Q_EMIT loading(false);
        Q_EMIT modelLoadFailed(url);
        return;
    }
    // The module has told the user why the package shows nothing; the screens waiting for it learn here.
    ModelHandOff::Failed unread = [self = QPointer<ShowcaseOpening>(this), url] {
        if (self)
            Q_EMIT self->modelLoadFailed(url);
    };
    // A package unpacked by this load still has to be converted, while one found in the cache is
    // read as it is.
    if (unpackedNow)
        model->convertModel(folder, std::move(unread));
    else
        model->loadModelDirectory(folder, std::move(unread));
}

#include "moc_ShowcaseOpening.cpp"
