/*
 * Drives a SpatialView with the Qt events a user would cause and reads the commands it sends from
 * the hub's event stream. SetUp builds the hub with a real CameraModule among recording modules,
 * subscribes a collector and only then creates the view, so commands sent while the view is built
 * or shown are collected too; tests clear the collector before the step they measure. The drawer
 * is checked by its geometry, the statistics by the window's pixels, and template art by its own
 * pixels without a view.
 */
#include "tests/support/RecordingModule.h"

#include "scene/CameraModule.h"
#include "scene/SceneDrop.h"
#include "features/SpatialView.h"

#include "ui-kit/KitButton.h"
#include "ui-kit/TemplateArt.h"

#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"
#include "tests/support/EncodedImage.h"

#include <QApplication>
#include <QScreen>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using Case = SpatialEventBridge::Case;
using E = SpatialEventBridge;

// The size of 4 by 3 is looked for again after a drop. RGB32 carries no transparency, so the
// picture can be stored as JPEG as well as PNG.
QImage testImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Files a user might drag from a file manager.
struct DropFiles {
    // Declared first because the paths below are built from it. Its destructor removes the
    // directory with its contents, so a DropFiles has to live as long as the drops that name its
    // files.
    QTemporaryDir dir;
    QString png = dir.filePath("wall.png");
    QString jpeg = dir.filePath("floor.jpg");
    QString furniture = dir.filePath("chair.pelmoxasset");
    QString folder = dir.filePath("textures");

    DropFiles()
    {
        writeFile(png, encodedImage(testImage(), "PNG"));
        writeFile(jpeg, encodedImage(testImage(), "JPEG"));
        // These bytes do not decode as an image, so the file cannot be accepted by way of image
        // loading.
        writeFile(furniture, QByteArray("PK\x03\x04 not an image"));
        QDir().mkpath(folder);
    }
};

std::unique_ptr<QMimeData> withUrls(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// One drop and the commands it should cause, none for a refused one. The data comes from a
// function because the paths exist only once a DropFiles has been made.
struct DropCase {
    const char *what;
    std::function<std::unique_ptr<QMimeData>(const DropFiles &)> data;
    bool accepted;
    std::vector<Case> sent;
};

const std::vector<DropCase> &dropCases()
{
    // Some refused rows come close to accepted ones: the http URL has the furniture suffix but is
    // not a local file, and gone.png has an image suffix but does not exist. A suffix alone is
    // therefore not enough.
    static const std::vector<DropCase> cases = {
        {"PNG file",
         [](const DropFiles &f) { return withUrls({QUrl::fromLocalFile(f.png)}); },
         true,
         {Case::applyImage}},
        {"PNG data",
         [](const DropFiles &) {
             auto data = std::make_unique<QMimeData>();
             data->setData("image/png", encodedImage(testImage(), "PNG"));
             return data;
         },
         true,
         {Case::applyImage}},
        {"Qt image data",
         [](const DropFiles &) {
             auto data = std::make_unique<QMimeData>();
             data->setImageData(testImage());
             return data;
         },
         true,
         {Case::applyImage}},
        {"JPEG file",
         [](const DropFiles &f) { return withUrls({QUrl::fromLocalFile(f.jpeg)}); },
         true,
         {Case::applyImage}},
        {"furniture package file",
         [](const DropFiles &f) { return withUrls({QUrl::fromLocalFile(f.furniture)}); },
         true,
         {Case::addFurniture}},
        {"http URL",
         [](const DropFiles &) { return withUrls({QUrl("http://example.com/chair.pelmoxasset")}); },
         false,
         {}},
        {"folder", [](const DropFiles &f) { return withUrls({QUrl::fromLocalFile(f.folder)}); }, false, {}},
        {"missing file",
         [](const DropFiles &f) { return withUrls({QUrl::fromLocalFile(f.dir.filePath("gone.png"))}); },
         false,
         {}},
        {"empty drop", [](const DropFiles &) { return std::make_unique<QMimeData>(); }, false, {}},
        {"plain text",
         [](const DropFiles &) {
             auto data = std::make_unique<QMimeData>();
             data->setText("chair");
             return data;
         },
         false,
         {}},
    };
    return cases;
}

class SpatialViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Spatial::Modules modules = recordingModules(log, scheduler);
        auto module = std::make_unique<CameraModule>();
        // Kept as a plain pointer because ownership passes to the hub just below; it is valid only
        // while spatial lives.
        camera = module.get();
        modules.camera = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        subscription = spatial->event().subscribe([this](const E &value) { sent.push_back(value); });
        view = std::make_unique<SpatialView>(*spatial);
        view->resize(1280, 800);
    }

    std::vector<Case> sentKinds() const
    {
        std::vector<Case> kinds;
        for (const E &value : sent)
            kinds.push_back(value.kind());
        return kinds;
    }

    // Members are destroyed in reverse order, so the view goes before the hub it was built on, and
    // the hub before the log and scheduler given to its modules.
    DeliveryLog log;
    ManualScheduler scheduler;
    CameraModule *camera = nullptr;
    std::unique_ptr<Spatial> spatial;
    Subscription subscription;
    std::vector<E> sent;
    std::unique_ptr<SpatialView> view;
};

TEST_F(SpatialViewTest, EachDropSendsAtMostOneCommandAndRefusedKindsAreRefusedAtDragEnter)
{
    const DropFiles files;
    ASSERT_TRUE(files.dir.isValid());
    view->show();
    sent.clear();
    const QPointF at(300, 200);
    for (const DropCase &dropCase : dropCases()) {
        SCOPED_TRACE(dropCase.what);
        sent.clear();
        // The events carry only a raw pointer to the data, so it has to outlive both of them.
        const std::unique_ptr<QMimeData> data = dropCase.data(files);
        EXPECT_EQ(scene_drop::accepts(*data), dropCase.accepted);

        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), dropCase.accepted);
        // Sent even when the drag enter was refused, which Qt's own drag handling would not do, so
        // the drop handler is shown to refuse by itself.
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        EXPECT_EQ(sentKinds(), dropCase.sent);
        if (const auto *image = sent.empty() ? nullptr : sent.front().as<E::ApplyImage>()) {
            EXPECT_EQ(image->point, at);
            EXPECT_EQ(image->image.size(), QSize(4, 3));
        }
        if (const auto *furniture = sent.empty() ? nullptr : sent.front().as<E::AddFurniture>()) {
            EXPECT_EQ(furniture->filesURL, QUrl::fromLocalFile(files.furniture));
            EXPECT_EQ(furniture->dropPoint, at);
        }
    }
}

TEST_F(SpatialViewTest, CameraButtonsSendSetCameraAndFollowTheGraph)
{
    view->show();
    QCoreApplication::processEvents();
    // In the order of cameraButtons(), since the loop uses one index for both.
    const PelmoxCameraType types[] = {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson,
                                      PelmoxCameraType::thirdPersonOrthographic};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        sent.clear();
        // Twice: pressing the selected button sends the command again.
        view->cameraButtons()[i]->click();
        view->cameraButtons()[i]->click();
        ASSERT_EQ(sentKinds(), (std::vector<Case>{Case::setCamera, Case::setCamera}));
        const auto *set = sent.back().as<E::SetCamera>();
        EXPECT_EQ(set->type, types[i]);
        EXPECT_FALSE(set->location);
        EXPECT_FALSE(set->orientation);
        // The graph may follow later than the command, so the test waits for it before it presses
        // the next button.
        ASSERT_TRUE(waitFor([&] { return spatial->graph().cameraType == types[i]; }));
    }
    // The column hugs the trailing edge between the paddings.
    for (KitButton *button : view->cameraButtons()) {
        // QRect::right() is left + width - 1, hence the extra 1: in a view 1280 wide the button's
        // right edge has to reach at least 1255. With a height of 800 the column has to lie
        // between 50 and 660.
        const QRect frame(button->mapTo(view.get(), QPoint()), button->size());
        EXPECT_GE(frame.right(), view->width() - 1 - 24);
        EXPECT_GE(frame.top(), 50);
        EXPECT_LE(frame.bottom(), view->height() - 140);
    }
}

TEST_F(SpatialViewTest, HidingSendsOneRemoveModelAndTheDrawerStaysInTheColumn)
{
    auto *drawer = new QWidget;
    view->setDrawer(drawer);
    view->show();
    QCoreApplication::processEvents();
    // The column is 424 wide while the view has room and takes the full width of a narrower view,
    // as the resize to 300 shows.
    EXPECT_EQ(drawer->geometry(), QRect(0, 0, 424, 800));
    view->resize(300, 600);
    EXPECT_EQ(drawer->geometry(), QRect(0, 0, 300, 600));

    sent.clear();
    view->hide();
    // The view is hidden already, so this call must send nothing. Showing it makes the next hide
    // send the command again, which the second pair of calls checks.
    view->hide();
    EXPECT_EQ(sentKinds(), std::vector<Case>{Case::removeModel});
    view->show();
    view->hide();
    EXPECT_EQ(sentKinds(), (std::vector<Case>{Case::removeModel, Case::removeModel}));
}

TEST_F(SpatialViewTest, TheStatisticsShowBesideTheDrawer)
{
    // A drawer that hides everything under its column.
    auto *drawer = new QWidget;
    drawer->setAutoFillBackground(true);
    drawer->setPalette(QPalette(Qt::darkGreen));
    view->setDrawer(drawer);
    view->show();
    scene::render::SceneView &scene = *view->sceneView();
    ASSERT_TRUE(waitFor([&] { return scene.frameCount() > 0; }, 30000));
    // What the window shows, as the X server has it.
    const auto picture = [&] {
        QCoreApplication::processEvents();
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Where the statistics go: the bottom of the scene beside the drawer's column.
    const QRect beside(drawer->geometry().right() + 1, view->height() - 150, 400, 150);
    // The window as composed once its frames have reached the X server: two grabs in a row agree.
    QImage without = picture();
    ASSERT_TRUE(waitFor([&] { return std::exchange(without, picture()).copy(beside) == without.copy(beside); }));
    scene.setShowsStatistics(true);
    // The X server may show the frame with the statistics a moment after it was drawn.
    EXPECT_TRUE(waitFor([&] { return picture().copy(beside) != without.copy(beside); }));
}

TEST(TemplateArt, DrawsAtThePixelRatioTintedOrInItsOwnColours)
{
    EXPECT_TRUE(template_art::image("NoSuchArt", {22, 22}, 2).isNull());
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage tinted = template_art::image("VideoCamera", {22, 22}, ratio, QColor(Qt::green));
        ASSERT_FALSE(tinted.isNull());
        // The requested size is multiplied by the ratio: 22 by 22 at ratio 2 gives an image of 44
        // by 44 pixels.
        EXPECT_EQ(tinted.size(), QSize(22, 22) * ratio);
        EXPECT_EQ(tinted.devicePixelRatio(), ratio);
        int covered = 0;
        for (int y = 0; y < tinted.height(); ++y)
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor pixel = tinted.pixelColor(x, y);
                // Pixels at an edge may be partly transparent and lose colour to rounding, so only
                // opaque ones are compared. The count afterwards makes sure that enough were
                // compared: at ratio 2 more than 484 of the 1936 pixels have to be opaque.
                if (pixel.alpha() == 255) {
                    ++covered;
                    EXPECT_EQ(pixel.rgb(), QColor(Qt::green).rgb());
                }
            }
        EXPECT_GT(covered, tinted.width() * tinted.height() / 4);
    }
    const QImage own = template_art::image("VideoCamera", {22, 22}, 1);
    EXPECT_EQ(own.pixelColor(11, 11).rgb(), QColor(Qt::black).rgb());
}

} // namespace
