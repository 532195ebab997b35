#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/SceneEnvironment.h"
#include "scene/SpatialModule.h"

#include "records/SkyboxData.h"

#include "platform/runtime/CoalescedCall.h"
#include "platform/runtime/Scheduler.h"

#include "foundation/Subject.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class SpatialEventBridge;

namespace scene {
class Scene;
}

// The sky and light around the model: the scene's background and lighting environment, the hub's
// one sun, an ambient light, screen-space reflections and a procedural sky. Shows the studio grid
// until a model is added, then the sky of the showcase's tour or the default dawn sky. Sky images
// come through the REST client's download cache (http and https only) and are decoded on the thread
// pool; a later request for the same slot wins over an earlier one still decoding, and a lighting
// intensity given after a background image was asked for stays when the image arrives (which else sets
// 4.0), however long it took. The tour's sky is fetched and decoded as soon as the hub's tour names it
// (also when it was named before the module was set up), so that the model's arrival finds it ready;
// what is applied, and in which order, is as without. Commands may come from any thread; every change
// is applied on the main thread in arrival order.
class EnvironmentModule final : public SpatialModule, public SceneEnvironment {
public:
    static constexpr float imageIntensity = 4.0f;
    static constexpr double lightTransitionDuration = 0.05;

    // The image files of the studio backdrop and of the default sky.
    struct Resources {
        QString grid;
        QString defaultSky;

        // The application's own: "grid" and "kiara_1_dawn_2k.hdr" of its generated resources.
        static Resources bundled();
    };

    explicit EnvironmentModule(Resources resources, Scheduler &scheduler = Scheduler::main());
    ~EnvironmentModule() override;

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // SceneEnvironment
    Sun *sun() const override { return sun_.get(); }
    scene::render::SceneView *view() const override;
    bool loadsSky() const override { return skiesUnderWay_ > 0; }
    Subject<bool> &skyLoading() override { return skyLoading_; }

    // A catalogue sky: its two images, its lighting intensity and its sun brightness.
    void setSkybox(const SkyboxData::Micro &skybox);
    // 0 hides the sun; without a sun light in the scene the user is told.
    void setSunBrightness(double intensity);
    // One sky image from the download cache or the network; remembered once applied.
    void loadSkyboxBackgroundImage(const QString &address);
    void loadSkyboxLightingEnvironmentImage(const QString &address);
    // The procedural sky as background and lighting.
    void applyDynamicSkybox();
    // The image as background and lighting environment, at intensity 4.0.
    void applyEnvironmentImage(const QImage &image);
    // After a model was added: the tour's sky, else the default one.
    void restoreEnvironment();

    // The intensity last given by a command or a catalogue sky; an applied image's 4.0 is not one.
    std::optional<double> lightingEnvironmentIntensity() const { return lightingEnvironmentIntensity_; }
    // Records a catalogue sky's intensity without applying it (its image brings its own).
    void setLightingEnvironmentIntensity(std::optional<double> intensity) { lightingEnvironmentIntensity_ = intensity; }
    const std::optional<QString> &activeSkyboxBackgroundImageURL() const { return activeBackgroundURL_; }
    void setActiveSkyboxBackgroundImageURL(std::optional<QString> address)
    {
        activeBackgroundURL_ = std::move(address);
    }
    const std::optional<QString> &activeSkyboxLightingEnvironmentImageURL() const { return activeLightingURL_; }
    void setActiveSkyboxLightingEnvironmentImageURL(std::optional<QString> address)
    {
        activeLightingURL_ = std::move(address);
    }

private:
    enum class Slot { both, lighting };
    // One request's claim on the background and the lighting environment, and with the background on
    // the lighting intensity (0: no claim).
    struct Ticket {
        std::uint64_t background = 0;
        std::uint64_t lighting = 0;
        std::uint64_t intensity = 0;
    };
    // The procedural sky's parameters; none: the sky's own default.
    struct Dynamic {
        std::optional<float> turbidity;
        std::optional<float> scattering;
    };

    void handle(const SpatialEventBridge &value);
    void handleThrottled(const SpatialEventBridge &value);
    // Decodes the file on the pool, then on the main thread applies it to what the ticket still
    // claims and calls done with true, or calls done with false when it does not decode.
    void applyFile(const QString &file, Ticket ticket, std::function<void(bool decoded)> done);
    // A sky image fetched into the download cache and decoded: no file when it could not be fetched,
    // a null image when it does not decode.
    struct FetchedSky {
        std::optional<QString> file;
        QImage image;
    };
    // Fetches the image into the download cache, then decodes it on the pool.
    QFuture<FetchedSky> fetchSky(const QUrl &url);
    // Starts fetching the sky the hub's tour names, unless it is being fetched or was restored already.
    void fetchTourSkyAhead();
    // Fetches (or takes the fetch started ahead) and applies a sky image; when it cannot be had, calls
    // fallback with the request's ticket.
    using Fallback = std::function<void(Ticket ticket)>;
    void loadSky(const QString &address, Slot slot, bool retry, Fallback fallback = {});
    // The background and lighting images of the first sky the tour names after its first stop.
    std::optional<std::pair<QString, QString>> tourSky() const;
    void applyImage(const QImage &image, Ticket ticket);
    // A new request for the slot; older ones still under way lose their claim.
    Ticket claim(Slot slot);
    void computeDynamicSky();
    // Counts a sky fetched, decoded or made from now until its endSky().
    void beginSky();
    void endSky();
    scene::Scene *shownScene() const;

    Resources resources_;
    Scheduler &scheduler_;
    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    std::shared_ptr<Sun> sun_;
    std::optional<Dynamic> dynamicSky_;
    std::optional<double> lightingEnvironmentIntensity_;
    std::optional<QString> activeBackgroundURL_;
    std::optional<QString> activeLightingURL_;
    std::uint64_t backgroundTicket_ = 0;
    std::uint64_t lightingTicket_ = 0;
    std::uint64_t intensityTicket_ = 0;
    int skiesUnderWay_ = 0;
    Subject<bool> skyLoading_;
    // The tour's sky last fetched ahead or restored, and the fetches started ahead, by address, until a
    // restore takes them.
    std::optional<std::pair<QString, QString>> tourSkyAsked_;
    std::map<QString, QFuture<FetchedSky>> skiesAhead_;
    MainThreadCommands commands_;
    QObject context_; // pool results and downloads die with the module
    QMetaObject::Connection tourWatch_;
    CoalescedCall tourSkyCheck_{&context_, [this] { fetchTourSkyAhead(); }};
};
