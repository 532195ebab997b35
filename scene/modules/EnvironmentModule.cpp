#include "scene/modules/EnvironmentModule.h"

#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"
#include "scene/Sun.h"

#include "platform/asset/ImageFile.h"
#include "platform/asset/SkyTexture.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/Light.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transaction.h"
#include "platform/scene/render/FloatImage.h"
#include "platform/scene/render/SceneView.h"

#include "resources/samples/GeneratedResources.h"
#include "ui-kit/Palette.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using E = SpatialEventBridge;

constexpr const char *sunNodeName = "pelmoxSun";
constexpr const char *ambientNodeName = "pelmoxAmbient";

// A sky image as the scene takes it: Radiance HDR in linear light, any other format as it is.
QImage decodeSky(const QString &path)
{
    const std::filesystem::path file = path.toStdString();
    if (QFileInfo(path).suffix().compare(QLatin1String("hdr"), Qt::CaseInsensitive) == 0)
        return scene::render::floatImage(asset::ImageFile::readHdr(file));
    return asset::ImageFile::read(file);
}

// The image, or a null one with the reason printed.
QImage tryDecodeSky(const QString &path)
{
    try {
        return decodeSky(path);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("Could not decode the sky image %1: %2").arg(path, QString::fromUtf8(error.what())));
        return {};
    }
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// The first child of the node, in order, that carries a light.
scene::Node::Ptr lightChild(const scene::Node::Ptr &node)
{
    if (!node)
        return nullptr;
    for (const scene::Node::Ptr &child : node->children())
        if (child->light())
            return child;
    return nullptr;
}

void setLightIntensity(const scene::Light::Ptr &light, double intensity)
{
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(EnvironmentModule::lightTransitionDuration);
    light->intensity.set(float(intensity));
    scene::Transaction::commit();
}

} // namespace

EnvironmentModule::Resources EnvironmentModule::Resources::bundled()
{
    return {generatedResource(QStringLiteral("grid.png")), generatedResource(QStringLiteral("kiara_1_dawn_2k.hdr"))};
}

EnvironmentModule::EnvironmentModule(Resources resources, Scheduler &scheduler)
    : resources_(std::move(resources)), scheduler_(scheduler), sun_(Sun::make())
{
}

EnvironmentModule::~EnvironmentModule() = default;

void EnvironmentModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::environment,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
    cancellable_.insert(spatial_events::throttledSink(
        spatial.event(), served_cases::environmentThrottled,
        [this](const SpatialEventBridge &value) { handleThrottled(value); }, scheduler_));
    // The hub announces a change before making it: the tour is read on a later turn.
    QObject::disconnect(tourWatch_);
    tourWatch_ = QObject::connect(&spatial, &Spatial::changed, &context_, [this] { tourSkyCheck_.request(); });
    // A tour named before the module was set up has its sky fetched at once.
    fetchTourSkyAhead();
    commands_.run([this] {
        if (scene::Scene *shown = shownScene()) {
            scene::Transaction::begin();
            shown->rootNode()->addChild(sun_);
            scene::Transaction::commit();
        }
        applyFile(resources_.grid, claim(Slot::both), {});
    });
}

scene::render::SceneView *EnvironmentModule::view() const
{
    return view_;
}

void EnvironmentModule::teardown()
{
    cancellable_.clear();
    QObject::disconnect(tourWatch_);
}

scene::Scene *EnvironmentModule::shownScene() const
{
    return view_ ? view_->scene().get() : nullptr;
}

void EnvironmentModule::handle(const SpatialEventBridge &value)
{
    if (const auto *background = value.as<E::SetBackgroundImage>()) {
        commands_.run([this, image = background->image] { applyEnvironmentImage(image); });
    } else if (const auto *lighting = value.as<E::SetLightingEnvironmentImage>()) {
        commands_.run([this, image = lighting->image] { applyImage(image, claim(Slot::lighting)); });
    } else if (const auto *ambient = value.as<E::SetAmbientIntensity>()) {
        commands_.run([this, intensity = ambient->intensity] {
            const scene::Node::Ptr node = shownScene() ? shownScene()->rootNode()->childNode(ambientNodeName) : nullptr;
            if (node && node->light())
                setLightIntensity(node->light(), intensity);
        });
    } else if (const auto *intensity = value.as<E::SetLightingEnvironmentIntensity>()) {
        commands_.run([this, value = intensity->intensity] {
            ++intensityTicket_;
            lightingEnvironmentIntensity_ = value;
            if (scene::Scene *shown = shownScene())
                shown->lightingEnvironment.intensity.set(float(value));
        });
    } else if (value.as<E::AddedModel>()) {
        commands_.run([this] { restoreEnvironment(); });
    } else if (const auto *sun = value.as<E::PositionSun>()) {
        commands_.run([this, place = *sun] { sun_->positionSun(place.time, place.latitude, place.longitude); });
    } else if (const auto *reflections = value.as<E::SetScreenSpaceReflections>()) {
        commands_.run([this, enabled = reflections->enabled] {
            if (scene::Scene *shown = shownScene())
                shown->wantsScreenSpaceReflection = enabled;
        });
    } else if (const auto *skybox = value.as<E::SetSkybox>()) {
        setSkybox(skybox->skybox);
    } else if (value.as<E::RemoveModel>()) {
        commands_.run([this] {
            activeBackgroundURL_.reset();
            activeLightingURL_.reset();
        });
    }
}

void EnvironmentModule::handleThrottled(const SpatialEventBridge &value)
{
    if (const auto *attributes = value.as<E::SetDynamicSkyboxAttributes>()) {
        if (!dynamicSky_)
            return;
        if (attributes->turbidity)
            dynamicSky_->turbidity = *attributes->turbidity;
        if (attributes->upperAtmosphereScattering)
            dynamicSky_->scattering = *attributes->upperAtmosphereScattering;
        computeDynamicSky();
    } else if (value.as<E::EnableDynamicSkybox>()) {
        applyDynamicSkybox();
    }
}

void EnvironmentModule::setSkybox(const SkyboxData::Micro &skybox)
{
    loadSkyboxBackgroundImage(QString::fromStdString(skybox.backgroundImageURL));
    loadSkyboxLightingEnvironmentImage(QString::fromStdString(skybox.lightingEnvironmentImageURL));
    commands_.run([this, intensity = double(skybox.lightingEnvironmentIntensity)] {
        lightingEnvironmentIntensity_ = intensity;
        if (scene::Scene *shown = shownScene())
            shown->lightingEnvironment.intensity.set(float(intensity));
    });
    setSunBrightness(skybox.sunIntensity);
}

void EnvironmentModule::setSunBrightness(double intensity)
{
    commands_.run([this, intensity] {
        const scene::Node::Ptr sun = shownScene() ? shownScene()->rootNode()->childNode(sunNodeName) : nullptr;
        const scene::Node::Ptr light = lightChild(sun);
        if (light) {
            sun->setHidden(intensity == 0);
            setLightIntensity(light->light(), intensity);
            return;
        }
        SpatialEngine *engine = spatial_ ? spatial_->engine() : nullptr;
        if (!engine)
            return;
        NotificationItem item;
        item.headline = QStringLiteral("Geospatial Error");
        item.message = QStringLiteral("Could not set sun brightness");
        item.iconImage = QStringLiteral("sun.haze.fill");
        item.accentColor = palette::dreamRed();
        item.notificationType = NotificationItem::NotificationType::error;
        engine->notify(std::move(item));
    });
}

void EnvironmentModule::loadSkyboxBackgroundImage(const QString &address)
{
    loadSky(address, Slot::both, true);
}

void EnvironmentModule::loadSkyboxLightingEnvironmentImage(const QString &address)
{
    loadSky(address, Slot::lighting, true);
}

void EnvironmentModule::loadSky(const QString &address, Slot slot, bool retry, Fallback fallback)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web = isWebAddress(url);
    if (!web)
        consoleLine(QStringLiteral("Not a sky image address: ") + address);
    if (!web && !fallback)
        return;
    commands_.run([this, address, url, web, slot, retry, fallback] {
        SpatialNetwork *network = spatial_ ? spatial_->network() : nullptr;
        if (!network)
            return;
        const Ticket ticket = claim(slot);
        if (!web)
            return fallback(ticket);
        beginSky();
        auto ahead = skiesAhead_.extract(address);
        auto *watcher = new QFutureWatcher<FetchedSky>(&context_);
        QObject::connect(
            watcher, &QFutureWatcherBase::finished, &context_, [this, watcher, address, slot, retry, ticket, fallback] {
                watcher->deleteLater();
                // A fetch whose download went with the network ends without a result: not fetched.
                FetchedSky fetched = watcher->future().resultCount() > 0 ? watcher->result() : FetchedSky{};
                commands_.run([this, sky = std::move(fetched), address, slot, retry, ticket, fallback] {
                    if (!sky.file) {
                        consoleLine(QStringLiteral("Could not fetch the sky image ") + address);
                        if (fallback)
                            fallback(ticket);
                    } else if (sky.image.isNull()) {
                        // A damaged cache file is dropped and fetched once more.
                        QFile::remove(*sky.file);
                        if (retry)
                            loadSky(address, slot, false, fallback);
                        else if (fallback)
                            fallback(ticket);
                    } else {
                        applyImage(sky.image, ticket);
                        (slot == Slot::both ? activeBackgroundURL_ : activeLightingURL_) = address;
                    }
                    // What the failure starts next is under way before this one ends.
                    endSky();
                });
            });
        watcher->setFuture(ahead ? ahead.mapped() : fetchSky(url));
    });
}

QFuture<EnvironmentModule::FetchedSky> EnvironmentModule::fetchSky(const QUrl &url)
{
    // A sky the cache holds is decoded at once rather than from the main thread's next turn, which a
    // screen's appearing may hold up.
    if (const std::optional<QString> cached = spatial_->network()->cachedFile(url))
        return QtConcurrent::run([file = *cached] { return FetchedSky{file, tryDecodeSky(file)}; });
    auto promise = std::make_shared<QPromise<FetchedSky>>();
    promise->start();
    spatial_->network()->downloadToCache(url, [promise](std::optional<QString> file) {
        if (!file) {
            promise->addResult(FetchedSky{});
            promise->finish();
            return;
        }
        QThreadPool::globalInstance()->start([promise, file = *file] {
            promise->addResult(FetchedSky{file, tryDecodeSky(file)});
            promise->finish();
        });
    });
    return promise->future();
}

void EnvironmentModule::fetchTourSkyAhead()
{
    const std::optional<std::pair<QString, QString>> sky = tourSky();
    if (sky == tourSkyAsked_)
        return;
    tourSkyAsked_ = sky;
    skiesAhead_.clear();
    if (!sky || !spatial_ || !spatial_->network())
        return;
    for (const QString &address : {sky->first, sky->second}) {
        const QUrl url(address, QUrl::StrictMode);
        if (!isWebAddress(url) || skiesAhead_.contains(address))
            continue;
        const QFuture<FetchedSky> fetching = fetchSky(url);
        skiesAhead_.emplace(address, fetching);
        // The view prepares its texture meanwhile, for the first frame that shows it.
        auto *watcher = new QFutureWatcher<FetchedSky>(&context_);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, watcher] {
            watcher->deleteLater();
            if (view_ && watcher->future().resultCount() > 0 && !watcher->result().image.isNull())
                view_->readImageAhead(watcher->result().image);
        });
        watcher->setFuture(fetching);
    }
}

void EnvironmentModule::applyFile(const QString &file, Ticket ticket, std::function<void(bool decoded)> done)
{
    beginSky();
    auto *watcher = new QFutureWatcher<QImage>(&context_);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, watcher, ticket, done] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        commands_.run([this, image, ticket, done] {
            if (!image.isNull())
                applyImage(image, ticket);
            // What done starts next is under way before this one ends.
            if (done)
                done(!image.isNull());
            endSky();
        });
    });
    watcher->setFuture(QtConcurrent::run(&tryDecodeSky, file));
}

void EnvironmentModule::applyEnvironmentImage(const QImage &image)
{
    applyImage(image, claim(Slot::both));
}

void EnvironmentModule::applyImage(const QImage &image, Ticket ticket)
{
    scene::Scene *shown = shownScene();
    if (!shown)
        return;
    if (ticket.background && ticket.background == backgroundTicket_) {
        shown->background.contents = image;
        if (ticket.intensity == intensityTicket_)
            shown->lightingEnvironment.intensity.set(imageIntensity);
    }
    if (ticket.lighting && ticket.lighting == lightingTicket_)
        shown->lightingEnvironment.contents = image;
}

EnvironmentModule::Ticket EnvironmentModule::claim(Slot slot)
{
    if (slot == Slot::lighting)
        return {0, ++lightingTicket_, 0};
    return {++backgroundTicket_, ++lightingTicket_, ++intensityTicket_};
}

void EnvironmentModule::applyDynamicSkybox()
{
    commands_.run([this] {
        dynamicSky_ = Dynamic{};
        computeDynamicSky();
    });
}

void EnvironmentModule::computeDynamicSky()
{
    const Dynamic parameters = *dynamicSky_;
    const Ticket ticket = claim(Slot::both);
    beginSky();
    auto *watcher = new QFutureWatcher<QImage>(&context_);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, watcher, ticket] {
        watcher->deleteLater();
        commands_.run([this, image = watcher->result(), ticket] {
            applyImage(image, ticket);
            endSky();
        });
    });
    watcher->setFuture(QtConcurrent::run([parameters] {
        asset::SkyTexture sky;
        if (parameters.turbidity || parameters.scattering) {
            sky.setTurbidity(parameters.turbidity.value_or(sky.turbidity()));
            sky.setUpperAtmosphereScattering(parameters.scattering.value_or(sky.upperAtmosphereScattering()));
            sky.updateTexture();
        }
        return scene::render::floatImage(sky.image());
    }));
}

void EnvironmentModule::beginSky()
{
    if (skiesUnderWay_++ == 0)
        skyLoading_.send(true);
}

void EnvironmentModule::endSky()
{
    if (--skiesUnderWay_ == 0)
        skyLoading_.send(false);
}

void EnvironmentModule::restoreEnvironment()
{
    const std::optional<std::pair<QString, QString>> sky = tourSky();
    // What was fetched ahead for another sky is no longer wanted.
    if (sky != tourSkyAsked_) {
        tourSkyAsked_ = sky;
        skiesAhead_.clear();
    }
    if (!sky) {
        applyFile(resources_.defaultSky, claim(Slot::both), {});
        return;
    }
    // The tour's sky is asked for at once; what of it cannot be had (its background, its lighting)
    // shows the default sky instead, not the studio grid. A sky asked for meanwhile wins over both.
    const Fallback toDefault = [this](Ticket ticket) { applyFile(resources_.defaultSky, ticket, {}); };
    loadSky(sky->first, Slot::both, true, toDefault);
    loadSky(sky->second, Slot::lighting, true, toDefault);
}

std::optional<std::pair<QString, QString>> EnvironmentModule::tourSky() const
{
    const std::optional<std::vector<TourItem>> tour = spatial_ ? spatial_->tour() : std::nullopt;
    if (!tour)
        return std::nullopt;
    const auto withSky = std::find_if(tour->begin(), tour->end(),
                                      [](const TourItem &stop) { return stop.skyboxBackgroundImageURL.has_value(); });
    // A sky on the first stop is loaded when the tour goes there.
    if (withSky == tour->end() || withSky == tour->begin())
        return std::nullopt;
    const QString background = QString::fromStdString(*withSky->skyboxBackgroundImageURL);
    return std::pair(background, withSky->skyboxLightingEnvironmentImageURL
                                     ? QString::fromStdString(*withSky->skyboxLightingEnvironmentImageURL)
                                     : background);
}
