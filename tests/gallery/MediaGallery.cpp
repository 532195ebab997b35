// Renders the main window in preview mode with the "Recording Error" notifications of the media
// module, in the light and the dark scheme, to PNG files in the folder given as the first argument,
// for a person to look at: a recording asked for while no scene is on screen, and one whose chosen
// folder refused the file, which then went to the Movies folder. Run it under xvfb-run.
#include "GalleryApp.h"
#include "GallerySchemes.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/scene/recording/RecordedScene.h"
#include "tests/support/QtWait.h"

#include "app/PelmoxMultiplatformApp.h"
#include "app/MainWindow.h"
#include "foundation/SettingsStore.h"
#include "scene/Spatial.h"
#include "scene/modules/MediaModule.h"
#include "ui-kit/ColorScheme.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // A home of the gallery's own: the Movies folder the video falls back to is in it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("PELMOX_PREVIEW", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    GalleryApp gallery(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    MemorySecretStore secrets;

    for (const ColorScheme scheme : galleryColorSchemes) {
        useColorScheme(scheme);
        const QString schemeName = colorSchemeName(scheme);
        PelmoxMultiplatformApp app(settings, nullptr, &secrets);
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        require(QTest::qWaitForWindowExposed(&window), "showing the window");
        auto shot = [&](const char *name) {
            QTest::qWait(900); // the banner's spring settles
            const QPixmap pixels = windowShot(window);
            pixels.save(
                gallery.folder().filePath(QStringLiteral("media-%1-%2.png").arg(QLatin1String(name), schemeName)));
        };
        auto *media = app.spatial().moduleAs<MediaModule>(Spatial::Slot::media);
        QSignalSpy failed(media, &MediaModule::recordingFailed);

        // The modules set up while no scene view is on screen.
        app.spatial().setUpModules(nullptr);
        app.spatial().event().send(SpatialEventBridge::RenderVideo{QUrl::fromLocalFile(dir.path())});
        shot("no-scene");

        // A scene view beside the window, recorded into a folder that refuses files.
        RecordedScene scene;
        waitFor([&] { return scene.shown(); });
        app.spatial().setUpModules(&scene.view);
        window.raise();
        app.spatial().event().send(SpatialEventBridge::RenderVideo{QUrl::fromLocalFile(QStringLiteral("/sys"))});
        app.spatial().event().send(SpatialEventBridge::EndRecording{});
        waitFor([&] { return failed.count() == 2; }, 120000);
        scene.view.hide();
        shot("saved-elsewhere");
        app.spatial().setUpModules(nullptr);
    }
    return 0;
}
