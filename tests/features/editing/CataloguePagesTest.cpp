// The furnishing and paint pages against the local test service: downloads into the cache, drags
// and the drop they become, category order and the drawer's lowering.
#include "EditingSession.h"

#include "features/editing/DragPayloads.h"
#include "features/editing/FurnishDrawerView.h"
#include "features/editing/PaintDrawerView.h"

#include "session/DownloadRegistry.h"
#include "session/Downloader.h"
#include "scene/InertModule.h"
#include "scene/SceneDrop.h"

#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using E = SpatialEventBridge;

FurnitureData::Micro furniture(const QString &model, const std::string &title)
{
    FurnitureData::Micro item;
    item.title = title;
    item.modelURL = model.toStdString();
    return item;
}

} // namespace

class CataloguePagesTest : public ::testing::Test {
protected:
    QString address(const QString &path) const { return service.baseURL() + path; }

    TestService service;
    EditingSession session{editingModules(), service.baseURL()};
    DownloadRegistry registry;
};

TEST_F(CataloguePagesTest, AFurniturePackageDownloadsIntoTheCacheAndDragsThatFileOntoTheScene)
{
    TestService::Reply package;
    package.body = std::string(200000, 'z');
    service.on("GET", "/models/chair.zip", package.paced(16384, std::chrono::milliseconds(5)));
    service.on("GET", "/models/gone.zip", TestService::Reply::json("{}", 404));
    service.on("GET", "/models/cut.zip", package.cut(1000));
    session.spatial->setFurnitureGroups(std::vector<FurnitureGroup>{
        {FurnitureCategory{},
         {furniture(address("/models/chair.zip"), "Chair"), furniture(address("/models/gone.zip"), "Gone"),
          furniture(address("/models/cut.zip"), "Cut"), furniture(QStringLiteral("ftp://x/y.zip"), "Odd")}}});
    FurnishDrawerView page(*session.spatial, registry);
    page.resize(424, 200);
    page.show();
    const std::vector<FurnitureCell *> cells = page.cells();
    ASSERT_EQ(cells.size(), 4u);
    FurnitureCell &chair = *cells[0];
    EXPECT_FALSE(chair.isDownloaded());
    EXPECT_TRUE(chair.downloadButton()->isVisible());

    for (FurnitureCell *cell : cells)
        cell->download();
    chair.download(); // a second press joins the transfer
    // The file is in place on the download's thread before the main thread learns the transfer ended.
    ASSERT_TRUE(waitFor(
        [&] {
            return chair.isDownloaded() && !registry.isFetching(QUrl(address("/models/chair.zip")))
                   && !registry.isFetching(QUrl(address("/models/cut.zip")))
                   && !registry.isFetching(QUrl(address("/models/gone.zip")));
        },
        20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requestsTo("/models/chair.zip").size(), 1u);
    // Named by the hash of the whole address, in the application's own data folder.
    const QString expected = Downloader::downloadsFolder() + u'/'
                             + QString::fromLatin1(
                                 QCryptographicHash::hash(QUrl(address("/models/chair.zip")).toEncoded(),
                                                          QCryptographicHash::Sha256)
                                     .toHex())
                             + QStringLiteral(".zip");
    EXPECT_EQ(chair.packageFile(), expected);
    QFile stored(expected);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.size(), 200000);
    EXPECT_FALSE(chair.downloadButton()->isVisible());

    // A 404 and a cut transfer store nothing; an address that is no web address gives a disabled cell.
    for (FurnitureCell *failed : {cells[1], cells[2]}) {
        EXPECT_FALSE(failed->isDownloaded());
        EXPECT_TRUE(failed->downloadButton()->isVisible());
        EXPECT_TRUE(failed->packageFile().isEmpty());
    }
    EXPECT_FALSE(cells[3]->isEnabled());
    EXPECT_FALSE(cells[3]->downloadButton()->isVisible());

    // The drag carries that file; dropped on the scene it places the furniture there.
    const std::unique_ptr<QMimeData> payload = drag_payload::furniture(chair.packageFile());
    EXPECT_EQ(payload->urls(), QList<QUrl>{QUrl::fromLocalFile(expected)});
    const std::optional<E> command = scene_drop::command(*payload, QPointF(120, 80));
    ASSERT_TRUE(command);
    const auto *add = command->as<E::AddFurniture>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->filesURL, QUrl::fromLocalFile(expected));
    EXPECT_EQ(add->dropPoint, QPointF(120, 80));
}

TEST_F(CataloguePagesTest, PaintSortsCategoriesAndSectionsAndLowersTheDrawerOnlyWhileStillPainting)
{
    service.on("GET", "/swatches/red.png", pictureReply(Qt::red));
    const auto material = [this](const std::string &title) {
        MaterialData::Micro m;
        m.title = title;
        m.imageURL = address("/swatches/red.png").toStdString();
        return m;
    };
    // The service's order is not the page's.
    std::vector<MaterialGroup> groups;
    for (const MaterialCategory category :
         {MaterialCategory::wood, MaterialCategory::paint, MaterialCategory::countertop, MaterialCategory::tile,
          MaterialCategory::metal}) {
        MaterialGroup group{category, {}};
        for (int i = 0; i < 12; ++i)
            group.data.push_back(material(std::string(title(category)) + ' ' + std::to_string(i)));
        groups.push_back(group);
    }
    session.spatial->setMaterialGroups(groups);
    session.spatial->setMode(Spatial::Mode::paint);
    ManualScheduler scheduler;
    PaintDrawerView page(*session.spatial, scheduler);
    page.resize(424, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QStringList bar;
    for (KitButton *button : page.categoryButtons())
        bar << button->text();
    EXPECT_EQ(bar, (QStringList{"Countertop", "Environment", "Metals", "Other", "Paint", "Plaster", "Stone", "Textiles",
                                "Tile", "Wood"}));
    EXPECT_EQ(page.sectionCategories(),
              (std::vector<MaterialCategory>{MaterialCategory::countertop, MaterialCategory::metal,
                                             MaterialCategory::paint, MaterialCategory::tile, MaterialCategory::wood}));

    // Rebuilt in its settled place (the catalogue again, in another order), only the swatches in view
    // are made, each fetching its picture.
    std::reverse(groups.begin(), groups.end());
    session.spatial->setMaterialGroups(groups);
    ASSERT_TRUE(waitFor([&] { return page.grid()->cellWidgetCount() > 0 && page.grid()->sectionCount() == 5; }));
    drainMainThread();
    QWidget *viewport = page.gridScrollArea()->viewport();
    std::size_t made = 0;
    for (int section = 0; section < page.grid()->sectionCount(); ++section)
        for (int index = 0; index < 12; ++index)
            if (QWidget *swatch = page.grid()->cell(section, index)) {
                ++made;
                EXPECT_TRUE(viewport->rect().intersects(QRect(swatch->mapTo(viewport, QPoint(0, 0)), swatch->size())));
            }
    EXPECT_GT(made, 0u);
    EXPECT_EQ(made, page.grid()->cellWidgetCount());

    // The same category twice scrolls twice (back to it after scrolling away).
    QScrollBar *scroll = page.gridScrollArea()->verticalScrollBar();
    page.categoryButtons()[9]->click(); // Wood
    ASSERT_TRUE(waitFor([&] { return scroll->value() > 0; }, 5000));
    scroll->setValue(0);
    page.categoryButtons()[9]->click();
    ASSERT_TRUE(waitFor([&] { return scroll->value() > 0; }, 5000));

    // A swatch whose picture has not loaded drags nothing and schedules nothing.
    scroll->setValue(0);
    auto *cell = static_cast<MaterialCell *>(page.grid()->cell(0, 0));
    ASSERT_TRUE(cell);
    if (cell->image().isNull()) {
        EXPECT_TRUE(cell->startDrag()->formats().isEmpty());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
    ASSERT_TRUE(waitFor([&] { return !cell->image().isNull(); }, 10000));
    const std::unique_ptr<QMimeData> payload = cell->startDrag();
    EXPECT_TRUE(payload->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(payload->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(payload->imageData()).size(), QSize(16, 16));
    const std::optional<E> command = scene_drop::command(*payload, QPointF(10, 20));
    ASSERT_TRUE(command && command->as<E::ApplyImage>());

    scheduler.advance(std::chrono::milliseconds(399));
    EXPECT_EQ(session.spatial->drawerMode(), BottomSheetMode::tall);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(session.spatial->drawerMode(), BottomSheetMode::short_);

    // Left painting before the delay: the drawer stays as it is.
    session.spatial->setDrawerMode(BottomSheetMode::tall);
    cell->startDrag();
    session.spatial->setMode(Spatial::Mode::environment);
    scheduler.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(session.spatial->drawerMode(), BottomSheetMode::tall);
}

// A catalogue that holds nothing says so; one still loading shows nothing; one with items shows them, not the note.
TEST_F(CataloguePagesTest, EmptyCataloguesSaySo)
{
    ManualScheduler scheduler;
    PaintDrawerView paint(*session.spatial, scheduler);
    FurnishDrawerView furnish(*session.spatial, registry);
    paint.resize(424, 400);
    furnish.resize(424, 200);
    paint.show();
    furnish.show();
    const auto shows = [](const QWidget &page, const QString &text) {
        const QList<QLabel *> labels = page.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel *label) { return label->isVisible() && label->text() == text; });
    };
    const QString noMaterials = QStringLiteral("There are no materials to paint with yet.");
    const QString noFurniture = QStringLiteral("There is no furniture to place yet.");
    const struct {
        const char *what;
        std::optional<std::vector<MaterialGroup>> materials;
        std::optional<std::vector<FurnitureGroup>> furniture;
        bool noted;
    } cases[] = {
        {"loading", std::nullopt, std::nullopt, false},
        {"no groups", std::vector<MaterialGroup>{}, std::vector<FurnitureGroup>{}, true},
        {"empty groups", std::vector<MaterialGroup>{{MaterialCategory::wood, {}}},
         std::vector<FurnitureGroup>{{FurnitureCategory::chairs, {}}}, true},
        {"items", std::vector<MaterialGroup>{{MaterialCategory::wood, {MaterialData::Micro{}}}},
         std::vector<FurnitureGroup>{{FurnitureCategory::chairs, {furniture(address("/chair.zip"), "Chair")}}}, false},
    };
    for (const auto &c : cases) {
        session.spatial->setMaterialGroups(c.materials);
        session.spatial->setFurnitureGroups(c.furniture);
        drainMainThread();
        EXPECT_EQ(shows(paint, noMaterials), c.noted) << c.what;
        EXPECT_EQ(shows(furnish, noFurniture), c.noted) << c.what;
    }
}
