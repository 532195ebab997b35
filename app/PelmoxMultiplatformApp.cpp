/*
 * Builds the long-lived objects of the application and routes outside requests between them. A
 * link is first checked for its scheme, then split into a ShowcaseLink, and only a link that names
 * a showcase reaches the network client. A snapshot passes through three steps joined by
 * callbacks: the scene hub delivers an image, the engine's file picker delivers folders, and the
 * image is written to disk. The outcome of a save and the news of a release both reach the user as
 * engine notifications.
 */
#include "app/PelmoxMultiplatformApp.h"

#include "foundation/SettingsStore.h"
#include "platform/diagnostics/DiagnosticsSource.h"
#include "widgets/ShareActions.h"
#include "platform/runtime/ConsoleLog.h"
#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/modules/AssetModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/MaterialsModule.h"
#include "scene/modules/MediaModule.h"
#include "scene/modules/ModelModule.h"
#include "scene/modules/SceneContent.h"
#include "scene/modules/TourModule.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/AppPalette.h"

#include <QDesktopServices>
#include <QDir>
#include <QStringList>

namespace {

// Handed to share::saveJpeg with each snapshot.
constexpr double snapshotQuality = 0.8;
const QColor successAccent(52, 199, 89);
const QColor failureAccent(255, 59, 48);

// The hub's eight modules.
Spatial::Modules sceneModules()
{
    registerSceneWriters(); // exports write what these modules put in the scene
    Spatial::Modules modules;
    modules.camera = std::make_unique<CameraModule>();
    // The accent is resolved here, with the colour scheme in force while the hub is being built,
    // and passed on as a plain colour.
    modules.context = std::make_unique<ContextModule>(
        app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme()));
    modules.model = std::make_unique<ModelModule>();
    modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
    modules.materials = std::make_unique<MaterialsModule>();
    modules.asset = std::make_unique<AssetModule>();
    modules.media = std::make_unique<MediaModule>();
    modules.tourModule = std::make_unique<TourModule>();
    return modules;
}

} // namespace

// The engine takes raw pointers to the client and the hub, so both must exist before it. Members
// are built in the order the class declares them, not the order written here, so keep engine_
// declared last of the four. The settings are held by reference and must outlive this object.
PelmoxMultiplatformApp::PelmoxMultiplatformApp(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics,
                                               keychain::SecretStore *secrets, QObject *parent)
    : QObject(parent), settings_(settings),
      updater_(std::make_unique<updater::UpdateFeed>(QStringLiteral(PELMOX_VERSION))),
      network_(std::make_unique<Network>(settings, std::move(diagnostics), secrets)),
      spatial_(std::make_unique<Spatial>(sceneModules())),
      engine_(std::make_unique<Engine>(network_.get(), spatial_.get()))
{
    spatial_->setNetwork(network_.get());
    connect(updater_.get(), &updater::UpdateFeed::newerVersionAvailable, this,
            &PelmoxMultiplatformApp::announceRelease);
}

// Members go in reverse order of declaration: the engine first, then the hub and the client it
// points to.
PelmoxMultiplatformApp::~PelmoxMultiplatformApp() = default;

// QUrl keeps schemes in lower case, so "HTTPS" passes too. A URL without a scheme is refused.
bool PelmoxMultiplatformApp::isLinkScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == u"pelmox" || scheme == u"https" || scheme == u"http";
}

PelmoxMultiplatformApp::ShowcaseLink PelmoxMultiplatformApp::readShowcaseLink(const QUrl &url)
{
    // Escapes are decoded before the split, so "%2F" separates components like a plain slash.
    // Empty parts are dropped, so a trailing slash does not hide the id.
    QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (url.scheme() == u"pelmox" && !url.host().isEmpty())
        components.prepend(url.host());
    ShowcaseLink link;
    link.namesShowcase = components.contains(QStringLiteral("showcase"), Qt::CaseSensitive);
    if (!components.isEmpty())
        link.lastComponent = components.last();
    link.showcaseID = Uuid::parse(link.lastComponent.toStdString());
    return link;
}

void PelmoxMultiplatformApp::handleIncomingURL(const QUrl &url)
{
    consoleLine(QStringLiteral("Got url ") + url.toString());
    if (!isLinkScheme(url))
        return;
    const ShowcaseLink link = readShowcaseLink(url);
    if (!link.namesShowcase)
        return;
    // Comes before the id check, so a showcase link with an unreadable id still cancels the greet
    // flow, though nothing is fetched.
    network_->setCancelGreetFlow(true);
    if (!link.showcaseID)
        return;
    network_->fetchShowcase(*link.showcaseID);
    consoleLine(QStringLiteral("Viewing showcase ") + link.lastComponent);
}

void PelmoxMultiplatformApp::captureSnapshot()
{
    // The image arrives through the callback, not as a result. The callback holds a bare pointer
    // to this object, which must still exist when it runs.
    spatial_->event().send(
        SpatialEventBridge::TakeSnapshot{[this](const QImage &image) { requestSnapshotFolder(image); }});
}

void PelmoxMultiplatformApp::requestSnapshotFolder(const QImage &image)
{
    if (image.isNull()) {
        engine_->notify(NotificationItem{tr("Snapshot Failed"),
                                         tr("There is no scene to take a snapshot of."),
                                         QStringLiteral("exclamationmark.octagon.fill"),
                                         failureAccent,
                                         NotificationItem::NotificationType::error,
                                         {}});
        return;
    }
    // The lambda keeps its own QImage, which shares the pixels, so the image stays valid until the
    // user has picked a folder.
    engine_->setFilePicker(
        FilePickerEvent::showFilePicker(OrvFileType::Kind::folder, std::nullopt,
                                        [this, image](const QList<QUrl> &folders) { saveSnapshot(folders, image); }));
}

void PelmoxMultiplatformApp::saveSnapshot(const QList<QUrl> &folders, const QImage &image)
{
    // Without a folder there is nowhere to write, so the snapshot is dropped without a
    // notification.
    if (folders.isEmpty())
        return;
    // A fresh UUID for each save keeps a new snapshot from replacing an earlier one in the same
    // folder.
    const QString name = QStringLiteral("Pelmox-Render-%1.jpeg").arg(QString::fromStdString(Uuid::random().string()));
    const QString path = QDir(folders.first().toLocalFile()).filePath(name);

    // The result is the error text, and empty text means success. The failure notification appends
    // it after the path.
    const QString problem = share::saveJpeg(image, snapshotQuality, path);
    if (problem.isEmpty()) {
        engine_->notify(NotificationItem{tr("Snapshot Successful"),
                                         tr("Image was saved to ") + path,
                                         QStringLiteral("checkmark.circle.fill"),
                                         successAccent,
                                         NotificationItem::NotificationType::notification,
                                         {}});
    } else {
        engine_->notify(NotificationItem{tr("Snapshot Failed"),
                                         tr("Image could not be exported to ") + path + QStringLiteral(".\n") + problem,
                                         QStringLiteral("exclamationmark.octagon.fill"),
                                         failureAccent,
                                         NotificationItem::NotificationType::error,
                                         {}});
    }
}

void PelmoxMultiplatformApp::applicationDidFinishLaunching()
{
    if (launched_)
        return;
    // Set before the setting is read, so later calls do nothing even when the first one found no
    // feed to check.
    launched_ = true;
    const auto feed = settings_.value(QString::fromLatin1(updateFeedSetting));
    // A stored value that is not a string is treated like an unset one: no check is made.
    if (feed && feed->is_string())
        updater_->check(QUrl(QString::fromStdString(feed->get<std::string>())));
}

void PelmoxMultiplatformApp::announceRelease(const updater::Release &release)
{
    // The click may come long after the signal has returned, so the action captures its own copy
    // of the address instead of the reference to release.
    const QUrl url = release.url;
    engine_->notify(NotificationItem{
        tr("Update Available"), tr("Pelmox %1 is available. Click to open its download page.").arg(release.version),
        QStringLiteral("arrow.down.circle"), std::nullopt, NotificationItem::NotificationType::notification,
        [url] { QDesktopServices::openUrl(url); }});
}

#include "moc_PelmoxMultiplatformApp.cpp"
