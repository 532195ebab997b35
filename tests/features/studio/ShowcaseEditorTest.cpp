/*
 * Drives one showcase editor per scenario and checks what its steps, file imports and photo list
 * report, then checks how package names are built from titles. The editor tests share a scene hub,
 * a fake service and a list of shown notices that come from the harness. Each starts from a
 * created editor or a loaded record, changes something, and reads the result back from the editor,
 * the hub or the disk. Imports finish later than the call that starts them, so their results are
 * read only after a wait. The package name test needs none of this and runs without the fixture.
 */
#include "tests/features/studio/StudioHarness.h"

#include "tests/support/FileSizeLimit.h"

#include "features/studio/ModelFileImport.h"
#include "features/studio/PackageName.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>

namespace {

using EditorMode = ShowcaseEditor::Mode;
using Target = ShowcaseEditor::ImportTarget;

// Compared word for word. The edit rows expect these same three texts together with complete set
// to true, so the message alone does not tell whether a step is done.
const QString incompleteSpatial = QStringLiteral("Please import a spatial model before proceeding");
const QString incompleteTour = QStringLiteral("Please create at least one tour item before proceeding");
const QString incompletePhotos = QStringLiteral("Please add at least one photo before proceeding");
// Expected for every step as long as the editor holds no record.
const QString notInitialized = QStringLiteral("Error occurred: Showcase Not Initialized");

// Adds nothing to the harness; it gives the tests their own suite name. GoogleTest builds a new
// fixture object for each test, so hub state and notices set in one are not carried into the next
// through its members.
class ShowcaseEditorTest : public StudioHarness {};

// Holds the reply back for 200 ms, which leaves a window in which the editor exists but its record
// has not arrived.
TestService::Reply delayed(TestService::Reply reply)
{
    reply.delay = std::chrono::milliseconds(200);
    return reply;
}

TEST_F(ShowcaseEditorTest, StepStatusOfEveryStepInBothModesBeforeAndAfterTheRecord)
{
    struct Row {
        EditorMode step;
        bool complete;
        QString message;
    };
    const QString pdf = QStringLiteral(
        "A PDF is a great way to add spatial context to your showcase, but is optional.");
    const QString pin = QStringLiteral(
        "A map pin is a great way to give your showcase visibility in the geospatial realm, but optional.");
    const QString facts = QStringLiteral("Please input the number of beds");
    // Optional steps count as complete while their message still invites the user to fill them in.
    // The metadata row names the beds because that is the first fact asked for in an empty record.
    const std::vector<Row> fresh = {
        {EditorMode::spatial, false, incompleteSpatial},
        {EditorMode::tour, false, incompleteTour},
        {EditorMode::photos, false, incompletePhotos},
        {EditorMode::pdf, true, pdf},
        {EditorMode::metadata, false, facts},
        {EditorMode::geospatial, true, pin},
        {EditorMode::publish, true, QStringLiteral("Ready to publish")},
    };
    // The trace puts the step's title into a failure, since all rows fail on the same two lines.
    auto expectRows = [](const ShowcaseEditor &editor, const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(ShowcaseEditor::title(row.step).toStdString());
            const auto status = editor.stepStatus(row.step);
            EXPECT_EQ(status.complete, row.complete);
            EXPECT_EQ(status.message, row.message);
        }
    };

    // Create: the record exists at once and the scene starts empty.
    spatial->setBoundingBox(Spatial::BoundingBox{});
    // The box and this stop are put into the hub before the editor is created. Without them the
    // later checks for no box and an empty tour would pass even if the editor cleared nothing.
    spatial->setTour(std::vector<TourItem>{stop("left over", std::nullopt)});
    auto created = creating();
    EXPECT_EQ(created->mode(), EditorMode::spatial);
    ASSERT_TRUE(created->showcase());
    EXPECT_TRUE(created->showcase()->micro.published);
    EXPECT_TRUE(created->showcase()->micro.title.empty());
    EXPECT_FALSE(created->images());
    EXPECT_FALSE(spatial->boundingBox()) << "nothing of a showcase viewed before is measured";
    EXPECT_EQ(spatial->tour(), std::vector<TourItem>{});
    expectRows(*created, fresh);

    // Edit: every step waits for the record, which opens on the tour step.
    const Uuid id = Uuid::random();
    Showcase::Global record;
    record.micro.id = id;
    record.micro.imageURLs = {"https://cdn.test/old.jpg"};
    // Four of the five facts are filled in and the square feet left out, so the metadata step must
    // get past all four and ask for the last one.
    record.micro.beds = 3;
    record.micro.baths = 2.5;
    record.micro.floors = 2;
    record.micro.garages = 1;
    record.tour = {stop("Hall", std::nullopt)};
    // The reply is registered before the editor is constructed, because constructing it is what
    // leads to the request.
    service.onSequence("GET", "/showcase/" + id.string(),
                       {delayed(TestService::Reply::json(json_coding::encodeString(record)))});
    ShowcaseEditor edited(ShowcaseEditor::Edit{id}, *engine, *network);
    EXPECT_EQ(edited.mode(), EditorMode::tour);
    // No wait has happened yet, so the delayed record cannot have been taken in. Moving this loop
    // below the wait would make it fail.
    for (EditorMode step : ShowcaseEditor::allModes)
        EXPECT_EQ(edited.stepStatus(step).message, notInitialized);
    ASSERT_TRUE(waitFor([&] { return edited.showcase().has_value(); }));
    EXPECT_EQ(service.requestsTo("/showcase/" + id.string()).front().target, "/showcase/" + id.string())
        << "the id travels upper-case";
    EXPECT_TRUE(edited.modelData().validated);
    // The created editor had no box and reported the spatial step as incomplete; with a box in the
    // hub the same step is expected to be complete.
    spatial->setBoundingBox(Spatial::BoundingBox{});
    expectRows(edited, {{EditorMode::spatial, true, incompleteSpatial},
                        {EditorMode::tour, true, incompleteTour},
                        {EditorMode::photos, true, incompletePhotos},
                        {EditorMode::metadata, false, QStringLiteral("Please input the number of Square Feet")}});
    // Only the loading flag changes here. The box is still set, so the flag alone must turn the
    // spatial step back to incomplete.
    spatial->setLoading(true);
    EXPECT_FALSE(edited.stepStatus(EditorMode::spatial).complete);
}

TEST_F(ShowcaseEditorTest, MetadataNamesTheFirstMissingFact)
{
    auto editor = creating();
    Showcase::Global record = *editor->showcase();
    // Each entry sets one fact and names the one that must be asked for next. Setting beds to 4,
    // for example, moves the message on to "Bathrooms". The order of the entries is therefore the
    // order in which the editor checks the facts.
    const std::vector<std::pair<std::function<void(Showcase::Micro &)>, QString>> fill = {
        {[](Showcase::Micro &m) { m.beds = 4; }, QStringLiteral("Bathrooms")},
        {[](Showcase::Micro &m) { m.baths = 2.5; }, QStringLiteral("Floors")},
        {[](Showcase::Micro &m) { m.floors = 1.5; }, QStringLiteral("Garages")},
        {[](Showcase::Micro &m) { m.garages = 2; }, QStringLiteral("Square Feet")},
    };
    for (const auto &[add, next] : fill) {
        // The facts pile up in this local copy, and the editor sees them only through setShowcase.
        add(record.micro);
        editor->setShowcase(record);
        EXPECT_FALSE(editor->stepStatus(EditorMode::metadata).complete);
        EXPECT_EQ(editor->stepStatus(EditorMode::metadata).message,
                  QStringLiteral("Please input the number of ") + next);
    }
    record.micro.sqft = 2600;
    editor->setShowcase(record);
    EXPECT_TRUE(editor->stepStatus(EditorMode::metadata).complete);
}

TEST_F(ShowcaseEditorTest, ChoosingAStepDrivesTheSceneHub)
{
    auto editor = creating();
    // Starting from none makes it visible that the photos step leaves the hub's mode alone, while
    // publish and tour each set their own.
    spatial->setMode(Spatial::Mode::none);
    editor->setMode(EditorMode::photos);
    EXPECT_EQ(spatial->mode(), Spatial::Mode::none);
    editor->setMode(EditorMode::publish);
    EXPECT_EQ(spatial->mode(), Spatial::Mode::showcase);
    EXPECT_EQ(spatial->drawerMode(), BottomSheetMode::tall);
    editor->setMode(EditorMode::tour);
    EXPECT_EQ(spatial->mode(), Spatial::Mode::tour);
}

TEST_F(ShowcaseEditorTest, ImportedFilesAreCopiesThatFollowTheSelection)
{
    const QString picked = writeModelFiles();
    auto editor = creating();
    // An empty list of files, as from a dialog closed without a choice, starts no import.
    editor->importModelFile({}, Target::obj);
    EXPECT_FALSE(editor->importing());

    // Imports for different targets run side by side, while each target has at most one running
    // copy.
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/house.obj"))}, Target::obj);
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/house.mtl"))}, Target::mtl);
    ASSERT_NE(editor->runningImport(Target::obj), nullptr);
    ModelFileImport *mtlCopy = editor->runningImport(Target::mtl);
    // This test never writes other.mtl, so an import of it would also show up as a notice, and the
    // notices are expected to be empty at the end.
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/other.mtl"))}, Target::mtl);
    EXPECT_EQ(editor->runningImport(Target::mtl), mtlCopy) << "a running copy is not replaced";
    EXPECT_FALSE(editor->modelData().obj) << "stored once the copy is in place";
    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/textures"))}, Target::texturesFolder);
    EXPECT_FALSE(editor->canAddModel());
    ASSERT_TRUE(waitFor([&] { return !editor->importing(); }, copyTimeoutMs));
    ASSERT_TRUE(editor->modelData().modelFolder);
    const QString folder = *editor->modelData().modelFolder;
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    // The copies live in a folder named after the model's local id, not beside the picked files,
    // so the selection does not depend on the originals staying in place.
    EXPECT_TRUE(
        folder.endsWith(QString::fromStdString(editor->modelData().localID.string()) + QStringLiteral("/model")));
    EXPECT_EQ(editor->modelData().obj, folder + QStringLiteral("/house.obj"));
    EXPECT_EQ(editor->modelData().mtl, folder + QStringLiteral("/house.mtl"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/textures/wall.png")));
    EXPECT_TRUE(editor->modelData().hasAllFiles());
    EXPECT_TRUE(editor->canAddModel());

    // A file picked again with other contents replaces the copy.
    writeFile(picked + QStringLiteral("/house.obj"), "v 0 0 0\n");
    importFile(*editor, picked + QStringLiteral("/house.obj"), Target::obj);
    QFile copy(folder + QStringLiteral("/house.obj"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("v 0 0 0\n"));

    // Another file in its place: the earlier copy leaves the model folder.
    writeFile(picked + QStringLiteral("/villa.obj"), "v 1 1 1\n");
    importFile(*editor, picked + QStringLiteral("/villa.obj"), Target::obj);
    EXPECT_EQ(editor->modelData().obj, folder + QStringLiteral("/villa.obj"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/house.obj")));
    EXPECT_TRUE(notices->messages.isEmpty());
    // Hidden entries are listed too, so a leftover of a replaced or partial copy would break the
    // exact match whatever its name.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("house.mtl"), QStringLiteral("textures"), QStringLiteral("villa.obj")}));
}

// A copy that fails is shown once, leaves the item unset, takes the earlier copy out of the model folder and
// leaves no part of itself anywhere.
TEST_F(ShowcaseEditorTest, AFailedImportLeavesTheItemUnsetAndNothingHalfCopied)
{
    const QString picked = writeModelFiles();
    // One file larger than the process may write: the folder's copy fails part way.
    writeFile(picked + QStringLiteral("/big/a.png"), QByteArray(1 << 20, 'a'));
    // The limit set below is 4 << 20 bytes, or 4 MiB. The 1 MiB file fits under it and this 6 MiB
    // file does not, so the folder copy fails only after it has begun writing.
    writeFile(picked + QStringLiteral("/big/b.png"), QByteArray(6 << 20, 'b'));
    // The field told is only the start of the expected notice, after the "Showcase Studio / "
    // prefix. The rest of the text gives the reason and is left unchecked.
    struct Case {
        const char *name;
        QString source;
        Target target;
        std::function<void(const QString &modelFolder)> breakIt;
        QString told;
    };
    const std::vector<Case> cases = {
        {"missing source", picked + QStringLiteral("/missing.mtl"), Target::mtl, [](const QString &) {},
         QStringLiteral("Could not import missing.mtl: ")},
        {"unwritable destination", picked + QStringLiteral("/house.mtl"), Target::mtl,
         [](const QString &modelFolder) {
             // A plain file takes the place of the model folder, so the folder cannot be created
             // again. The parent folder still lists one entry called "model", which keeps the
             // check on leftovers the same for all cases.
             QDir(modelFolder).removeRecursively();
             writeFile(modelFolder, "not a folder");
         },
         QStringLiteral("Could not import house.mtl: Could not create ")},
        {"disk full part way", picked + QStringLiteral("/big"), Target::texturesFolder, [](const QString &) {},
         QStringLiteral("Could not import big: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices->messages.clear();
        auto editor = creating();
        pickModelFiles(*editor, picked);
        // The paths are read while the first, successful selection is still in place, because the
        // failed import unsets the item they are compared with.
        const QString modelFolder = *editor->modelData().modelFolder;
        const QString parentFolder = *editor->modelData().parentFolder;
        const std::optional<QString> earlier = c.target == Target::mtl ? editor->modelData().mtl
                                                                       : editor->modelData().texturesFolder;
        c.breakIt(modelFolder);
        {
            // The limit exists only for the folder case and ends with this block, so it cannot
            // disturb the checks below or the files written for the next case.
            std::optional<FileSizeLimit> full;
            if (c.target == Target::texturesFolder)
                full.emplace(4 << 20);
            importFile(*editor, c.source, c.target);
        }
        // Work still queued for the main thread is run first, so a second notice for the same
        // failure would be counted.
        drainMainThread();
        ASSERT_EQ(notices->messages.size(), 1);
        EXPECT_TRUE(notices->messages.front().startsWith(QStringLiteral("Showcase Studio / ") + c.told))
            << notices->messages.front().toStdString();
        EXPECT_FALSE(c.target == Target::mtl ? editor->modelData().mtl : editor->modelData().texturesFolder);
        EXPECT_FALSE(editor->canAddModel());
        // In the unwritable case breakIt has already removed this copy along with its folder. In
        // the other two cases the editor has to take it out.
        EXPECT_FALSE(QFileInfo::exists(*earlier)) << "the earlier copy leaves the model folder";
        EXPECT_EQ(QDir(parentFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("model")})
            << "no unfinished copy is left";
        EXPECT_FALSE(QFileInfo::exists(modelFolder + QStringLiteral("/big")));
    }
}

// A cancelled copy leaves the earlier selection and its copy as they were, and nothing of itself.
TEST_F(ShowcaseEditorTest, ACancelledImportKeepsTheEarlierSelection)
{
    const QString picked = writeModelFiles();
    // Many blocks to copy, so the cancel lands before the copy is in place.
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"})
        writeFile(picked + QStringLiteral("/large/") + QLatin1String(name), QByteArray(8 << 20, 'x'));
    auto editor = creating();
    pickModelFiles(*editor, picked);
    // A copy of the whole selection taken before the import, to compare with after the cancel.
    const ModelData before = editor->modelData();
    const QString parentFolder = *before.parentFolder;

    editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/large"))}, Target::texturesFolder);
    ModelFileImport *copying = editor->runningImport(Target::texturesFolder);
    ASSERT_NE(copying, nullptr);
    EXPECT_EQ(copying->taskName(), QStringLiteral("Importing large"));
    copying->cancel();
    // Cancelling is a request, and the import counts as running until it has wound down. The
    // folders are looked at only after that.
    ASSERT_TRUE(waitFor([&] { return !editor->importing(); }, copyTimeoutMs));
    drainMainThread();
    EXPECT_TRUE(notices->messages.isEmpty()) << "a cancel is no failure";
    EXPECT_EQ(editor->modelData().texturesFolder, before.texturesFolder);
    EXPECT_TRUE(QFileInfo::exists(*before.texturesFolder + QStringLiteral("/wall.png")));
    EXPECT_TRUE(editor->canAddModel());
    EXPECT_EQ(QDir(parentFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("model")});
    EXPECT_FALSE(QFileInfo::exists(*before.modelFolder + QStringLiteral("/large")));
}

TEST_F(ShowcaseEditorTest, AddModelIsOfferedForANewSelectionOnly)
{
    const QString picked = writeModelFiles();
    auto editor = creating();
    EXPECT_FALSE(editor->canAddModel()) << "nothing chosen";
    importFile(*editor, picked + QStringLiteral("/house.obj"), Target::obj);
    importFile(*editor, picked + QStringLiteral("/house.mtl"), Target::mtl);
    EXPECT_FALSE(editor->canAddModel()) << "two of three";
    importFile(*editor, picked + QStringLiteral("/textures"), Target::texturesFolder);
    // True although no model has been added yet, and true again right after adding. It therefore
    // cannot decide by itself whether adding is offered: here it is, after addModelToScene it is
    // not.
    EXPECT_TRUE(editor->addedModelMatchesSelection());
    EXPECT_TRUE(editor->canAddModel());

    editor->addModelToScene(); // this hub has no model module: the failure is shown and loading ends
    EXPECT_TRUE(editor->addedModelMatchesSelection());
    EXPECT_FALSE(editor->canAddModel()) << "the added selection is not offered again";
    EXPECT_EQ(spatial->tour(), std::vector<TourItem>{});
    EXPECT_FALSE(spatial->loading());

    // Changing one of the three items is enough to make the selection new again.
    writeFile(picked + QStringLiteral("/other.mtl"), "newmtl x\n");
    importFile(*editor, picked + QStringLiteral("/other.mtl"), Target::mtl);
    EXPECT_FALSE(editor->addedModelMatchesSelection());
    EXPECT_TRUE(editor->canAddModel());
    spatial->setLoading(true);
    EXPECT_FALSE(editor->canAddModel()) << "not while the scene loads";
}

TEST_F(ShowcaseEditorTest, TheFirstPhotoBecomesFeaturedUnlessTheRecordHasOne)
{
    auto editor = creating();
    // The checks below compare cache keys. Copies of a QImage share the key until one is modified,
    // so equal keys mean the very same picture, not merely one that looks alike.
    const QImage first = picture(Qt::red), second = picture(Qt::green), third = picture(Qt::blue);
    editor->addPhoto(first);
    editor->addPhoto(second);
    ASSERT_TRUE(editor->images());
    EXPECT_EQ(editor->images()->size(), 2u);
    EXPECT_EQ(editor->featuredImage()->cacheKey(), first.cacheKey());

    editor->addPhoto(third);
    // The list has the right length but names 0 twice and leaves out 2, so applying it would lose
    // the third photo.
    editor->reorderPhotos({0, 0, 1}); // not a reordering: ignored
    // The numbers are old positions in their new order: first, second, third becomes third, first,
    // second.
    editor->reorderPhotos({2, 0, 1});
    EXPECT_EQ(editor->images()->front().cacheKey(), third.cacheKey());
    EXPECT_EQ(editor->featuredImage()->cacheKey(), first.cacheKey()) << "reordering keeps the choice";
    // After the reordering position 1 holds the first photo, which is the featured one.
    editor->removePhotos({1});
    EXPECT_FALSE(editor->featuredImage()) << "deleting the featured photo clears the choice";
    EXPECT_EQ(editor->images()->size(), 2u);
    editor->removePhotos({0, 1});
    EXPECT_TRUE(editor->images() && editor->images()->empty()) << "an emptied list stays a list";
    EXPECT_FALSE(editor->stepStatus(EditorMode::photos).complete);

    Showcase::Global record = *editor->showcase();
    // With a featured address in the record, the photo added next must not become featured,
    // although the list is empty and no choice is set, just as when the first photo was added.
    record.micro.featuredImageURL = "https://cdn.test/featured.jpg";
    editor->setShowcase(record);
    editor->addPhoto(second);
    EXPECT_FALSE(editor->featuredImage());
}

TEST(PackageName, EncodesTheTitleAndKeepsFileNamesUnderTheLimit)
{
    const Uuid id = *Uuid::parse("0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");
    const QString suffix = QStringLiteral("-0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");
    struct Case {
        QString title;
        QString name;
    };
    const QString longTitle(300, u'a');
    const QString longAccents = QString(150, QChar(0xE9)); // two UTF-8 bytes each
    // A space becomes %20, an ampersand %26 and a slash %2F, while the accented letter stays as it
    // is. An empty title leaves only the suffix, hyphen included.
    const Case cases[] = {
        {QStringLiteral("Lake House"), QStringLiteral("Lake%20House") + suffix},
        {QStringLiteral("Haus & Hof"), QStringLiteral("Haus%20%26%20Hof") + suffix},
        {QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("Caf\xC3\xA9") + suffix},
        {QString(), suffix},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb") + suffix},
    };
    for (const Case &c : cases)
        EXPECT_EQ(studio::packageName(c.title, id), c.name) << c.title.toStdString();

    // Each title comes to 300 bytes before the suffix: 300 one-byte letters, 150 two-byte letters,
    // and 100 spaces written as three-byte escapes. They cover cuts between units of one, two and
    // three bytes.
    for (const QString &title : {longTitle, longAccents, QString(100, u' ')}) {
        const QString name = studio::packageName(title, id);
        EXPECT_TRUE(name.endsWith(suffix));
        EXPECT_LT(name.toUtf8().size() + studio::longestPackageSuffix, studio::fileNameByteLimit);
        // The total may fall one to three bytes short of the limit. The largest unit here is the
        // three-byte %20, so dropping one whole unit that does not fit can waste two bytes at
        // most.
        EXPECT_GT(name.toUtf8().size() + studio::longestPackageSuffix, studio::fileNameByteLimit - 4)
            << "only what does not fit is cut";
        // The suffix is taken off first, so the last character looked at belongs to the shortened
        // title.
        EXPECT_FALSE(QString(name).remove(suffix).endsWith(u'%')) << "no escape is cut in half";
    }
}

} // namespace
