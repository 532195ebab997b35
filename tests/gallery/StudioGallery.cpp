// Renders the studio page to PNG files in the folder given as the first argument, for a person to look at: every
// step beside the scene (a generated room added, two tour stops and a photo taken, facts and a floor plan set) and
// the publish step's compression row, in the light and the dark scheme. Needs a display with OpenGL (run under
// xvfb-run) and the generated resources of the build.
#include "tests/features/studio/ModelFiles.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "features/studio/EditShowcasePanel.h"
#include "features/studio/EditShowcaseView.h"
#include "features/studio/ModelFileImport.h"
#include "features/studio/ShowcaseEditor.h"

#include "session/Compressor.h"
#include "session/Engine.h"
#include "session/Network.h"

#include "foundation/SettingsStore.h"
#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"
#include "scene/modules/TourModule.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds a full set of modules whose ownership passes to the Spatial made from it.
Spatial::Modules sceneModules()
{
    Spatial::Modules modules;
    modules.model = std::make_unique<ModelModule>();
    modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
    modules.camera = std::make_unique<CameraModule>();
    modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
    modules.tourModule = std::make_unique<TourModule>();
    return modules;
}

} // namespace

// Plays one editing session from empty scene to publish step. The order matters, because each
// picture shows the state left by the steps before it.
int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    Network network(settings, nullptr);
    Spatial spatial(sceneModules());
    // Engine and scene refer to each other: the scene is built first, the engine gets its address,
    // and setEngine() closes the circle.
    Engine engine(&network, &spatial);
    spatial.setEngine(&engine);
    spatial.setNetwork(&network);
    // Writes the sample model files and returns their folder; the imports below expect house.obj,
    // house.mtl and a textures folder in it.
    const QString picked = writeModelFiles(dir.filePath(QStringLiteral("picked")));

    Business::Micro business;
    business.id = Uuid::random();
    business.displayName = "Lakeside Homes";
    business.legalName = "Lakeside Homes LLC";
    // Opens the editor in its create mode, for a business made up here, so no existing showcase is
    // needed.
    auto editor = std::make_shared<ShowcaseEditor>(ShowcaseEditor::Create{business}, engine, network);
    EditShowcaseView studio(editor, engine, network);
    studio.resize(1280, 800);
    studio.show();
    // Runs the work queued for the main thread first. The condition that is never true then turns
    // waitFor() into a plain 300 ms pause in which the page can settle.
    const auto capture = [&](const QString &name, ColorScheme scheme) {
        drainMainThread();
        waitFor([] { return false; }, 300);
        studio.grab().save(app.folder().filePath(QStringLiteral("studio-") + name + schemeSuffix(scheme)));
    };
    // Takes the same state once per scheme and leaves the last scheme in force. Both pictures have
    // to show the same thing, so callers wait for running work first, except where the running
    // work is the subject.
    const auto eachScheme = [&](const QString &name) {
        for (ColorScheme scheme : galleryColorSchemes) {
            useColorScheme(scheme);
            // The navigation stack paints bgOff under every page.
            QPalette page = studio.palette();
            page.setColor(QPalette::Window, app_palette::bgOff().resolved(scheme));
            studio.setPalette(page);
            studio.setAutoFillBackground(true);
            capture(name, scheme);
        }
    };

    eachScheme(QStringLiteral("spatial-empty"));
    using Target = ShowcaseEditor::ImportTarget;
    // The three imports are started one after another without waiting; the wait below covers them
    // together.
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/house.obj"))}, Target::obj);
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/house.mtl"))}, Target::mtl);
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/textures"))}, Target::texturesFolder);
    waitFor([&] { return !editor->importing(); });
    eachScheme(QStringLiteral("spatial-chosen"));

    // A large folder's copy shows its progress row until it is cancelled.
    const QString large = dir.filePath(QStringLiteral("large"));
    QDir().mkpath(large);
    QFile scan(large + QStringLiteral("/scan.png"));
    // The cast matters: 8 shifted left by 30 is 8589934592, 8 GiB, which does not fit in a 32-bit
    // int. resize() sets the length without this program writing that much data.
    if (!scan.open(QIODevice::WriteOnly) || !scan.resize(qint64(8) << 30)) {
        std::fprintf(stderr, "could not make the large folder\n");
        return 1;
    }
    scan.close();
    editor->importModelFile({QUrl::fromLocalFile(large)}, Target::texturesFolder);
    eachScheme(QStringLiteral("spatial-importing"));
    // The copy has to be running still after both pictures, at least 600 ms after it began, which
    // is why the file is so large.
    editor->runningImport(Target::texturesFolder)->cancel();
    // Waits until the cancelled copy has really stopped before the model is added.
    waitFor([&] { return !editor->importing(); });
    editor->addModelToScene();
    // Needs both a bounding box and the end of loading. The tour stops and later steps build on
    // the model, so the program gives up with an error if it does not arrive within a minute.
    if (!waitFor([&] { return spatial.boundingBox() && !spatial.loading(); }, 60000)) {
        std::fprintf(stderr, "the generated room did not load\n");
        return 1;
    }
    eachScheme(QStringLiteral("spatial-added"));

    for (const char *title : {"Kitchen", "Porch"}) {
        // No tour yet counts as zero stops. Waiting for the count to grow, 0 to 1 for the kitchen
        // and 1 to 2 for the porch, keeps the second stop from being added before the first is in.
        const std::size_t before = spatial.tour() ? spatial.tour()->size() : 0;
        editor->addTourItem(QString::fromLatin1(title));
        waitFor([&] { return spatial.tour() && spatial.tour()->size() > before; }, 30000);
    }
    // Works on a copy, so the editor sees the new facts in one step through setShowcase(). The
    // editor must hold a showcase here, since the result is dereferenced.
    Showcase::Global record = *editor->showcase();
    record.micro.title = "Lake House";
    record.micro.description = "A bright lakeside home with an open kitchen and a covered porch.";
    record.micro.websiteURL = "https://lakeside.example";
    record.micro.beds = 4;
    record.micro.baths = 2.5;
    record.micro.sqft = 2600;
    record.micro.floors = 2;
    record.micro.garages = 1;
    editor->setShowcase(record);
    editor->setPdfFileURL(TestService::fixturePath("floor-plan.pdf"));

    using Mode = ShowcaseEditor::Mode;
    // Publish comes last so that the panel is already on that step for the compression picture.
    for (Mode step : {Mode::tour, Mode::photos, Mode::pdf, Mode::metadata, Mode::geospatial, Mode::publish}) {
        studio.panel()->selectMode(step);
        // The lower-cased title of the step becomes part of the file name, so a changed title also
        // renames the picture.
        eachScheme(ShowcaseEditor::title(step).toLower());
    }

    // The compression row stands in for the publish button.
    auto job = std::make_shared<Compressor>(*editor->modelData().modelFolder, dir.filePath(QStringLiteral("row.zip")),
                                            QStringLiteral("compressing model"), [] {});
    // Waits for the job to finish before it is handed over, so the row shows the same full
    // progress in both schemes.
    waitFor([&] { return job->progress() == 1; });
    // Only now does the network list the job; the panel still stands on the publish step, where
    // the row appears.
    network.setCompressors(Network::Compressors{{job}});
    eachScheme(QStringLiteral("publish-compressing"));
    return 0;
}
