// Renders the editing pages of the showcase drawer to PNG files in the folder given as the first
// argument, for a person to look at: the furnishing and paint catalogues and the environment
// drawer's four pages, each in the light and the dark scheme, at the drawer's tall and short
// heights, with catalogue pictures from a local service. On a display with OpenGL
// (QT_QPA_PLATFORM=xcb under xvfb-run) it renders the camera page instead, its lens rows read from a
// live rig. Needs the generated resources of the build.
#include "tests/features/editing/EditingSession.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include "features/editing/CameraDrawerView.h"
#include "features/editing/EnvironmentDrawerView.h"
#include "features/editing/FurnishDrawerView.h"
#include "features/editing/PaintDrawerView.h"
#include "features/editing/SkyboxUploadPage.h"

#include "session/DownloadRegistry.h"
#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/TourModule.h"

#include "platform/runtime/Scheduler.h"
#include "platform/scene/render/SceneView.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ColorScheme.h"
#include "tests/support/EncodedImage.h"

#include <QGuiApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Each page is grabbed at this one width and at both heights below, so a page gives two files per
// scheme.
constexpr int drawerWidth = 424;
constexpr int tallHeight = 720;
constexpr int shortHeight = 320;

TestService::Reply pictureReply(const QImage &image)
{
    return pngReply(image);
}

// The gradient runs from y = 0 to y = 128, the full height of the image, so the first row has the
// top colour and the last the bottom one. A new QImage holds undefined pixels; filling the whole
// rectangle replaces them all.
QImage sky(QColor top, QColor bottom)
{
    QImage image(128, 128, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 128);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The strokes start every 8 pixels on the left edge and fall 20 pixels across the width. The last
// starts at y = 56 and would end at y = 76, so the painter clips it at the bottom edge.
QImage swatch(QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(colour.darker(130));
    for (int i = 0; i < 64; i += 8)
        painter.drawLine(0, i, 64, i + 20);
    return image;
}

// The drawer's backdrop behind a page: the blur view's tint over a mid-grey scene.
class DrawerFrame : public QWidget {
public:
    DrawerFrame()
    {
        column_ = new QVBoxLayout(this);
        // The 12 pixels left free at the top keep a strip of the backdrop visible above the page.
        column_->setContentsMargins(0, 12, 0, 0);
    }
    // The layout makes the page a child of this frame, so the page is deleted with it.
    void setPage(QWidget *page) { column_->addWidget(page); }

protected:
    // The grey goes down first because the tint is blended over it; in the other order the opaque
    // grey would hide the tint. The scheme is read at paint time, so it has to be set before the
    // frame is grabbed.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(120, 124, 130));
        painter.fillRect(rect(), BlurView::tint(ColorSchemeProvider::shared().scheme()));
    }

private:
    QVBoxLayout *column_;
};

} // namespace

int main(int argc, char **argv)
{
    // Comes before any widget, and before the platform name is read further down: its constructor
    // picks the offscreen platform when the environment names none.
    GalleryApp app(argc, argv);
    TestService service;
    const std::vector<std::pair<QColor, QColor>> skyColours{
        {QColor(80, 150, 230), QColor(220, 235, 250)}, {QColor(250, 170, 90), QColor(120, 160, 220)},
        {QColor(230, 100, 80), QColor(60, 50, 110)},   {QColor(150, 155, 165), QColor(215, 215, 220)},
        {QColor(15, 20, 50), QColor(50, 60, 110)},     {QColor(120, 190, 160), QColor(230, 240, 210)}};
    // The index in each path is what the catalogue entries refer to. They wrap with % 6, so the
    // six colours here, the six swatches and the six titles have to stay equal in number.
    for (std::size_t i = 0; i < skyColours.size(); ++i)
        service.on("GET", "/sky/" + std::to_string(i) + ".png",
                   pictureReply(sky(skyColours[i].first, skyColours[i].second)));
    const std::vector<QColor> swatchColours{QColor(190, 150, 110), QColor(240, 236, 228), QColor(90, 110, 130),
                                            QColor(170, 60, 50),   QColor(120, 140, 90),  QColor(200, 200, 205)};
    for (std::size_t i = 0; i < swatchColours.size(); ++i)
        service.on("GET", "/swatch/" + std::to_string(i) + ".png", pictureReply(swatch(swatchColours[i])));
    const auto address = [&service](const std::string &path) { return service.baseURL().toStdString() + path; };

    std::vector<SkyboxGroup> skies;
    const char *skyTitles[] = {"Clear Noon", "Golden Hour", "Dusk Haze", "Overcast", "Starlit", "Meadow"};
    // Runs on across the categories, so that neighbouring groups show different skies. The first
    // group gets n = 0 to 2, "Clear Noon", "Golden Hour 2" and "Dusk Haze 3"; the second gets n =
    // 3 to 5 and starts with "Overcast".
    int n = 0;
    for (const SkyboxCategory category : CaseList<SkyboxCategory>::all) {
        SkyboxGroup group{category, {}};
        for (int i = 0; i < 3; ++i, ++n) {
            SkyboxData::Micro micro;
            const std::string picture = address("/sky/" + std::to_string(n % 6) + ".png");
            // All three addresses name the same picture, so whichever one a page asks for has a
            // registered reply.
            micro.backgroundImageURL = micro.lightingEnvironmentImageURL = micro.imageURL = picture;
            micro.title = std::string(skyTitles[n % 6]) + (i ? " " + std::to_string(i + 1) : "");
            micro.category = category;
            group.data.push_back(micro);
        }
        skies.push_back(group);
    }
    std::vector<FurnitureGroup> furniture;
    const char *chairs[] = {"Lounge Chair", "Oak Stool", "Wing Chair"};
    const char *tables[] = {"Dining Table", "Side Table"};
    FurnitureGroup seating{FurnitureCategory::chairs, {}};
    for (int i = 0; i < 3; ++i) {
        FurnitureData::Micro item;
        item.title = chairs[i];
        item.imageURL = address("/swatch/" + std::to_string(i) + ".png");
        item.modelURL = address("/models/" + std::to_string(i) + ".zip");
        seating.data.push_back(item);
    }
    FurnitureGroup tableGroup{FurnitureCategory::tablesDesks, {}};
    for (int i = 0; i < 2; ++i) {
        FurnitureData::Micro item;
        item.title = tables[i];
        // Offset by 3 so that the tables use swatches 3 and 4, apart from the chairs' 0 to 2.
        item.imageURL = address("/swatch/" + std::to_string(i + 3) + ".png");
        item.modelURL = address("/models/t" + std::to_string(i) + ".zip");
        tableGroup.data.push_back(item);
    }
    furniture = {seating, tableGroup};
    std::vector<MaterialGroup> materials;
    for (const MaterialCategory category : {MaterialCategory::wood, MaterialCategory::paint, MaterialCategory::stone,
                                            MaterialCategory::textile, MaterialCategory::metal}) {
        MaterialGroup group{category, {}};
        for (int i = 0; i < 7; ++i) {
            MaterialData::Micro material;
            material.title = std::string(title(category)) + " " + std::to_string(i + 1);
            // The category's value shifts the starting swatch, so the groups differ in their order
            // of colours. With a value of 2 the seven entries use 2, 3, 4, 5, 0, 1, 2: the first
            // and the last share a picture.
            material.imageURL = address("/swatch/" + std::to_string((i + int(category)) % 6) + ".png");
            group.data.push_back(material);
        }
        materials.push_back(group);
    }

    // A file that cannot be written is counted and the run goes on, so one failure does not cost
    // the other pictures; the count only decides the exit status.
    int failures = 0;
    for (const ColorScheme scheme : galleryColorSchemes) {
        useColorScheme(scheme);
        Spatial::Modules modules;
        auto cameraModule = std::make_unique<CameraModule>();
        // Kept because ownership moves into the modules on the next line and then into the
        // session. The pointer is used only within this pass of the loop, while the session lives.
        CameraModule *cameras = cameraModule.get();
        modules.camera = std::move(cameraModule);
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
        modules.tourModule = std::make_unique<TourModule>();
        // Made anew for each scheme, so that changes to the scene in one pass do not show in the
        // next. The groups are set on it before any page is built.
        EditingSession session(std::move(modules), service.baseURL());
        Spatial &spatial = *session.spatial;
        spatial.setSkyboxGroups(skies);
        spatial.setFurnitureGroups(furniture);
        spatial.setMaterialGroups(materials);
        DownloadRegistry registry;

        // Any platform other than offscreen counts as a display and leads to the camera page.
        const bool onDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
        scene::render::SceneView view;
        view.resize(320, 200);
        if (onDisplay) {
            view.setScene(std::make_shared<scene::Scene>());
            view.show();
            // Lets the view draw a frame before the modules are attached to it. The graph is
            // changed only after the second wait, for the current camera to exist.
            waitFor([&] { return view.frameCount() > 0; }, 30000);
            spatial.setUpModules(&view);
            waitFor([&] { return cameras->currentCamera() != nullptr; }, 10000);
            spatial.modifyGraph([](const SceneGraph &graph) {
                graph.setWantsDepthOfField(true);
                graph.setFStop(0.028);
            });
        }

        // Each page is made inside the drawer's backdrop at each height, as the drawer makes it afresh.
        using Make = std::function<QWidget *(QWidget * parent)>;
        // Takes a function rather than a finished page, because each height needs a page of its
        // own. For "paint" the names begin with "paint-tall" and "paint-short"; the scheme's
        // suffix completes them, file extension included, from which the image format is chosen.
        const auto shoot = [&](const QString &name, const Make &make) {
            for (const auto &[height, label] : {std::pair{tallHeight, "tall"}, std::pair{shortHeight, "short"}}) {
                DrawerFrame frame;
                frame.resize(drawerWidth, height);
                frame.setPage(make(&frame));
                frame.show();
                // Let pictures arrive and lazy cells fill in.
                const QDeadlineTimer settle(1500);
                // The loop keeps handling events on this thread while it waits; a plain sleep
                // would hold up the deliveries and timers the page depends on. It always runs its
                // full time, even when the pictures come early.
                while (!settle.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                const QString file = app.folder().filePath(
                    QStringLiteral("%1-%2%3").arg(name, QLatin1String(label), schemeSuffix(scheme)));
                if (!frame.grab().save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    ++failures;
                }
            }
        };

        if (onDisplay) {
            shoot(QStringLiteral("camera"), [&](QWidget *parent) {
                auto *page = new CameraDrawerView(spatial, *session.engine, parent);
                // A click also emits the button's clicked signal, which setChecked() would not do,
                // so handlers of either signal run.
                page->clippingPlaneToggle()->click();
                return page;
            });
            // The catalogue and environment pages are left to an offscreen run, so a full set of
            // pictures takes two runs.
            continue;
        }
        shoot(QStringLiteral("furnish"),
              [&](QWidget *parent) { return new FurnishDrawerView(spatial, registry, parent); });
        shoot(QStringLiteral("paint"),
              [&](QWidget *parent) { return new PaintDrawerView(spatial, Scheduler::main(), parent); });
        const std::pair<EnvironmentDrawerView::Mode, const char *> pages[] = {
            {EnvironmentDrawerView::Mode::skyboxes, "environment-skyboxes"},
            {EnvironmentDrawerView::Mode::controls, "environment-controls"},
            {EnvironmentDrawerView::Mode::geoSpatial, "environment-geospatial"},
            {EnvironmentDrawerView::Mode::upload, "environment-upload"}};
        // The mode is copied into the lambda by name, since before C++20 a structured binding
        // cannot be captured directly.
        for (const auto &[mode, name] : pages)
            shoot(QString::fromLatin1(name), [&, mode = mode](QWidget *parent) {
                auto *drawer = new EnvironmentDrawerView(spatial, *session.engine, *session.network, registry,
                                                         testMapSettings(service), parent);
                // Chosen before the frame is shown, so the settling time is spent on the page that
                // is grabbed.
                drawer->setMode(mode);
                return drawer;
            });
    }
    return failures ? 1 : 0;
}
