#pragma once

#include "session/Engine.h"
#include "session/Network.h"
#include "scene/Spatial.h"

#include "foundation/coding/Uuid.h"
#include "platform/updater/UpdateFeed.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DiagnosticsSource;
class SettingsStore;

namespace keychain {
class SecretStore;
}

// The application object: creates the REST client, the scene hub and the UI state once, in that
// order after the update check, links them and owns them for the life of the process. It opens
// showcase links, exports snapshots of the scene and, once the window has drawn, asks the update feed
// whether a newer version exists. Lives on the main thread.
class PelmoxMultiplatformApp : public QObject {
    Q_OBJECT
public:
    // The setting that names the update feed; unset, no check is made.
    static constexpr const char *updateFeedSetting = "updates/feedURL";

    // What a showcase link names: whether a path component is "showcase", and the showcase's id when
    // the last component is one. The host of a pelmox: link counts as the first path component.
    struct ShowcaseLink {
        bool namesShowcase = false;
        QString lastComponent;
        std::optional<Uuid> showcaseID;
    };
    static ShowcaseLink readShowcaseLink(const QUrl &url);
    // Schemes whose links are read at all: pelmox, https and http.
    static bool isLinkScheme(const QUrl &url);

    // The token store defaults to the platform's secret service.
    PelmoxMultiplatformApp(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics,
                           keychain::SecretStore *secrets = nullptr, QObject *parent = nullptr);
    ~PelmoxMultiplatformApp() override;

    updater::UpdateFeed &updater() { return *updater_; }
    Network &network() { return *network_; }
    Spatial &spatial() { return *spatial_; }
    Engine &engine() { return *engine_; }

    // Opens the showcase a link names (never saves it); stops the greet flow from replacing the page.
    void handleIncomingURL(const QUrl &url);

    // The menu command: the scene's snapshot, when a scene is shown, goes to requestSnapshotFolder.
    void captureSnapshot();
    // Asks for a folder for image; a null image (no scene) asks nothing.
    void requestSnapshotFolder(const QImage &image);
    // Writes image as "Pelmox-Render-<UUID>.jpeg" into the first folder, atomically, and says how it went.
    void saveSnapshot(const QList<QUrl> &folders, const QImage &image);

    // The window has drawn its first frame: the update check runs in the background.
    void applicationDidFinishLaunching();

private:
    void announceRelease(const updater::Release &release);

    SettingsStore &settings_;
    std::unique_ptr<updater::UpdateFeed> updater_;
    std::unique_ptr<Network> network_;
    std::unique_ptr<Spatial> spatial_;
    std::unique_ptr<Engine> engine_;
    bool launched_ = false;
};
