// The studio from the main window to the published showcase, with the application object, the real scene
// modules on an OpenGL view and the local test service.
#include "tests/app/ShellWindowFixture.h"
#include "tests/features/studio/ModelFiles.h"
#include "tests/features/studio/StorageScript.h"
#include "tests/support/FileDialogs.h"

#include "features/studio/EditShowcaseGroundPlaneView.h"
#include "features/studio/EditShowcaseMetaView.h"
#include "features/studio/EditShowcasePDFView.h"
#include "features/studio/EditShowcasePanel.h"
#include "features/studio/EditShowcasePhotosView.h"
#include "features/studio/EditShowcasePublishView.h"
#include "features/studio/EditShowcaseSelectLocationView.h"
#include "features/studio/EditShowcaseSpatialView.h"
#include "features/studio/EditShowcaseTourView.h"
#include "features/studio/EditShowcaseView.h"
#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioFolders.h"
#include "features/SpatialView.h"
#include "features/account/MainMenuView.h"
#include "features/viewer/DrawerView.h"
#include "features/viewer/ShowcaseDrawerView.h"
#include "features/viewer/TourDrawerView.h"
#include "widgets/MarkdownView.h"

#include "foundation/coding/JsonCoding.h"
#include "ui-kit/KitButton.h"
#include "widgets/LoadingIndefiniteView.h"
#include "widgets/SelectLocationView.h"

#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QProcess>

#include <set>

namespace {

using Mode = ShowcaseEditor::Mode;
using Target = ShowcaseEditor::ImportTarget;

// Drives the studio through its widgets in the running application. openStudio() has to set the
// studio pointer before step(), addModel() or drawer() can be used, because they all go through
// it.
class StudioScenario : public ShellWindowFixture {
protected:
    void SetUp() override
    {
        business.id = Uuid::random();
        business.displayName = "Lakeside Homes";
        User::Personal user;
        user.micro.id = Uuid::random();
        user.micro.username = "ada";
        user.hasAcceptedTermsAndConditions = true;
        user.hasAcceptedPrivacyPolicy = true;
        BusinessTeamMember::Personal membership;
        membership.global.id = Uuid::random();
        membership.global.business = business;
        // The membership is what gives the signed-in user a business; the publication later sends
        // this id as businessID.
        user.businessTeams = std::vector{membership};
        service.on("GET", "/v1/auth/token", TestService::Reply::json(json_coding::encodeString(user)));
        service.on("GET", "/curation", TestService::Reply::json("{}"));
        // The token and the user reply are in place before the window opens, so the session can
        // sign in as it starts.
        storeToken();
        // The window gets its OpenGL surface before it shows.
        openWindow([this] { (new QOpenGLWidget(window->contentView()))->resize(1, 1); });
        // A new showcase belongs to the active business, so no test goes on before there is one.
        ASSERT_TRUE(waitFor([this] { return app->network().activeBusiness().has_value(); }));
        drainMainThread();
    }

    void TearDown() override
    {
        // answerPicker() completes the request itself and leaves any dialog alone, so one opened
        // by a click may still be up. It is rejected before the fixture takes the window down.
        for (QFileDialog *dialog : openFileDialogs())
            dialog->reject();
        ShellWindowFixture::TearDown();
    }

    // Selects a step and returns its view of the wanted type, which may be the step view itself or
    // a widget inside it. The result is null when none appears in time, so callers assert it
    // before use.
    template <class View>
    View *step(Mode mode)
    {
        studio->panel()->selectMode(mode);
        View *view = nullptr;
        waitFor([&] {
            // Read again on every turn, because selecting a mode can replace the step view while
            // this waits.
            QWidget *shown = studio->panel()->stepView();
            view = qobject_cast<View *>(shown) ? qobject_cast<View *>(shown) : shown->findChild<View *>();
            return view != nullptr;
        });
        return view;
    }

    // Answers the open file request as if the user had chosen the path. A click that asks for a
    // file must come first, otherwise there is no request and the assertion fails.
    void answerPicker(const QString &path)
    {
        ASSERT_TRUE(app->engine().filePicker().request());
        // Calls the request's completion directly; the drain afterwards lets the work it queued on
        // the main thread run before the test looks at the result.
        app->engine().filePicker().request()->completion({QUrl::fromLocalFile(path)});
        drainMainThread();
    }

    // Opens a new showcase's studio.
    void openStudio()
    {
        app->network().createShowcase();
        // The condition also stores the view it finds, so the studio pointer is set as soon as the
        // wait succeeds.
        ASSERT_TRUE(waitFor([&] { return (studio = window->findChild<EditShowcaseView *>()) != nullptr; }));
        drainMainThread();
    }

    // The three picked files, then Add Model, until the model is in the scene.
    void addModel()
    {
        const QString picked = writeModelFiles(dir.filePath(QStringLiteral("picked")));
        auto *files = step<EditShowcaseSpatialView>(Mode::spatial);
        ASSERT_NE(files, nullptr);
        // Each row is clicked and answered before the next, since the picker is asked for its
        // current request and the answer has to reach the row that was clicked.
        for (const auto &[row, path] : {std::pair{Target::obj, picked + QStringLiteral("/house.obj")},
                                        std::pair{Target::mtl, picked + QStringLiteral("/house.mtl")},
                                        std::pair{Target::texturesFolder, picked + QStringLiteral("/textures")}}) {
            files->row(row)->click();
            answerPicker(path);
        }
        // Add Model stays hidden until the files are copied, so its appearing marks the end of the
        // import.
        ASSERT_TRUE(waitFor([&] { return !files->addModelButton()->isHidden(); }, 60000)) << "the copies end";
        files->addModelButton()->click();
        Spatial &spatial = app->spatial();
        // Both conditions are needed: before the load starts nothing is loading but there are no
        // bounds, and bounds alone do not say that the load has finished.
        ASSERT_TRUE(waitFor([&] { return spatial.boundingBox().has_value() && !spatial.loading(); }, 60000));
        drainMainThread();
    }

    // Looks the drawer up on every call instead of keeping it, so it follows the current studio
    // view. It does not check the cast; the scene must already have its drawer.
    DrawerView &drawer() const { return *qobject_cast<DrawerView *>(studio->sceneView()->drawer()); }

    Business::Micro business;
    // The window owns the view. It is destroyed when another page takes its place, so it has to be
    // found again after going back.
    EditShowcaseView *studio = nullptr;
};

TEST_F(StudioScenario, TheStepsLieBelowTheTopBarTakeClicksAndStepByKeysFromTheScene)
{
    openStudio();
    ShowcaseEditor &editor = studio->editor();
    const QWidget &bar = *content().accountMenuLayer()->bar();
    // Bar and tabs have different parents, so both are mapped to window coordinates before their
    // heights are compared.
    const int barBottom = bar.mapTo(window.get(), QPoint(0, bar.height())).y();
    for (Mode step : {Mode::spatial, Mode::tour, Mode::photos}) {
        KitButton *tab = studio->panel()->tab(step);
        const QPoint centre = tab->mapTo(window.get(), tab->rect().center());
        EXPECT_GE(tab->mapTo(window.get(), QPoint(0, 0)).y(), barBottom) << ShowcaseEditor::title(step).toStdString();
        // Finds the widget that lies on top at the tab's centre. It may be the tab or something
        // inside it; a layer lying over the tab would be found instead.
        QWidget *hit = window->childAt(centre);
        EXPECT_TRUE(hit == tab || tab->isAncestorOf(hit))
            << "a click on " << ShowcaseEditor::title(step).toStdString() << " reaches "
            << (hit ? hit->metaObject()->className() : "nothing");
    }
    // The focus is in the scene, where the studio puts it; the keys step from there.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(studio->sceneView()->isAncestorOf(focus)) << focus->metaObject()->className();
    // The same scene widget receives all three key presses, so a step change must not depend on
    // the focus moving to the panel.
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    drainMainThread();
    EXPECT_EQ(editor.mode(), Mode::tour);
    // From the tour the first press goes back to the spatial step and the second passes the
    // beginning, which leads round to the publish step.
    QTest::keyClick(focus, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_PageUp, Qt::ControlModifier);
    drainMainThread();
    EXPECT_EQ(editor.mode(), Mode::publish) << "the steps wrap";

    KitButton *photos = studio->panel()->tab(Mode::photos);
    // A real mouse event at the centre, where the loop above found the tab on top.
    QTest::mouseClick(photos, Qt::LeftButton, {}, photos->rect().center());
    drainMainThread();
    EXPECT_EQ(editor.mode(), Mode::photos);
}

TEST_F(StudioScenario, TheSceneHasTheDrawerOfTheEditorsRecordAtEveryStep)
{
    openStudio();
    ShowcaseEditor &editor = studio->editor();
    ASSERT_TRUE(qobject_cast<DrawerView *>(studio->sceneView()->drawer()));
    // Brings the drawer up to date at once, so the tabs read below belong to the current record.
    drawer().refresh();
    ASSERT_FALSE(drawer().tabs().empty());
    EXPECT_EQ(drawer().tabs().front().mode, Spatial::Mode::showcase) << "a new showcase has its record at once";

    Showcase::Global record = *editor.showcase();
    record.micro.title = "Lake House";
    editor.setShowcase(record);
    // Looks for a label with exactly this text anywhere inside the page, so the check does not
    // depend on the page's layout.
    const auto shows = [](QWidget *page, const QString &text) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    };
    // Runs through every step in one studio. The drain lets the change of step settle, and the
    // refresh then rebuilds what the drawer shows for it.
    for (Mode mode : ShowcaseEditor::allModes) {
        studio->panel()->selectMode(mode);
        drainMainThread();
        drawer().refresh();
        EXPECT_TRUE(drawer().isVisible()) << ShowcaseEditor::title(mode).toStdString();
        if (mode == Mode::tour) {
            EXPECT_TRUE(qobject_cast<TourDrawerView *>(drawer().page()));
        }
        // These two steps show the showcase page. The title is waited for because the page may
        // fill in after it is created.
        if (mode == Mode::metadata || mode == Mode::publish) {
            auto *page = qobject_cast<ShowcaseDrawerView *>(drawer().page());
            ASSERT_TRUE(page) << ShowcaseEditor::title(mode).toStdString();
            EXPECT_TRUE(waitFor([&] { return shows(page, QStringLiteral("Lake House")); }))
                << "the live page shows the editor's record";
        }
    }
    // What the drawer's pages write is the editor's record.
    record.micro.title = "Lake House East";
    // Writes through the binding the pages use, not through setShowcase(), and the editor must
    // hold the new title straight away.
    editor.showcaseBinding()->setValue(record);
    EXPECT_EQ(editor.showcase()->micro.title, "Lake House East");
}

TEST_F(StudioScenario, BackToTheStudioKeepsItsEditorStepModelAndTour)
{
    openStudio();
    // A QPointer becomes null when its object is destroyed, so the check after going back can tell
    // whether the editor outlived its view.
    const QPointer<ShowcaseEditor> editor = &studio->editor();
    Spatial &spatial = app->spatial();
    addModel();
    // addModel() leaves the panel on the spatial step, whose view contains the ground plane
    // controls.
    auto *ground = studio->panel()->stepView()->findChild<EditShowcaseGroundPlaneView *>();
    ASSERT_NE(ground, nullptr);
    ground->unitButton(ModelUnit::centimeters)->click();
    // The box from before the click is still there, so the wait is for its new size: in
    // centimetres the house is less than 0.1 high.
    ASSERT_TRUE(waitFor([&] { return spatial.boundingBox() && spatial.boundingBox()->max.y < 0.1f; }, 10000))
        << "the model is rescaled";
    drainMainThread();
    // Copied now, because the scene's own box changes when the page is left and the model loads
    // again.
    const Spatial::BoundingBox bounds = *spatial.boundingBox();
    auto *tour = step<EditShowcaseTourView>(Mode::tour);
    ASSERT_NE(tour, nullptr);
    tour->titleField()->setText(QStringLiteral("Kitchen"));
    tour->addButton()->click();
    // The stop arrives some time after the click, so the tour's size is the sign that it is
    // complete.
    ASSERT_TRUE(waitFor([&] { return spatial.tour() && spatial.tour()->size() == 1; }, 30000));
    Showcase::Global record = *editor->showcase();
    record.micro.title = "Lake House";
    editor->setShowcase(record);
    // Leaves on a step other than the first, so coming back to Photos cannot be mistaken for a
    // studio that starts afresh.
    studio->panel()->selectMode(Mode::photos);
    drainMainThread();

    // A page over the studio, then Back.
    app->engine().pushPage(engine::NavigationViewMode(
        engine::NavigationViewMode::Markdown{QStringLiteral("# News"), QStringLiteral("News"), std::nullopt}));
    // Becomes null once the old view is gone. Waiting for that as well as for the new page makes
    // sure the search after going back finds a new view and not the old one.
    const QPointer<EditShowcaseView> left = studio;
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MarkdownView *>(content().navigationStack()->screen()) && !left; }));
    app->engine().navigateBack();
    ASSERT_TRUE(waitFor([&] { return (studio = window->findChild<EditShowcaseView *>()) != nullptr; }));
    drainMainThread();

    // Asserted first because the next lines use the editor. The view was destroyed with its page
    // on the way, yet the editor must be the very same object and not an equal copy.
    ASSERT_TRUE(editor) << "the page keeps its editor";
    EXPECT_EQ(&studio->editor(), editor.data()) << "the page's own editor";
    EXPECT_EQ(editor->mode(), Mode::photos);
    EXPECT_EQ(studio->panel()->title()->text(), QStringLiteral("Photos"));
    EXPECT_EQ(editor->showcase()->micro.title, "Lake House");
    ASSERT_TRUE(spatial.tour());
    ASSERT_EQ(spatial.tour()->size(), 1u);
    EXPECT_EQ(spatial.tour()->front().title, "Kitchen");
    // The page brings its model back by loading it again, hence the long limit.
    ASSERT_TRUE(waitFor([&] { return spatial.boundingBox() && !spatial.loading(); }, 60000)) << "the model is back";
    EXPECT_TRUE(waitFor(
        [&] {
            // Read afresh on each turn, as the box may be set first and rescaled to the chosen
            // units afterwards. One upper and one lower edge are compared, within 0.001, since the
            // bounds are floating point.
            const auto box = spatial.boundingBox();
            return box && std::abs(box->max.y - bounds.max.y) < 1e-3f && std::abs(box->min.x - bounds.min.x) < 1e-3f;
        },
        10000))
        << "in the units it was left in";
    // Checked again after the load, which must neither add a stop nor drop the one that was kept.
    EXPECT_EQ(spatial.tour()->size(), 1u);
}

// A new showcase in preview mode: the sample showcase's loft and tour are not its model and tour.
class PreviewStudio : public ShellWindowFixture {
protected:
    void SetUp() override
    {
        // Set before the window opens, so the application is in preview mode from its start.
        qputenv("PELMOX_PREVIEW", "1");
        openWindow([this] { (new QOpenGLWidget(window->contentView()))->resize(1, 1); });
    }
    void TearDown() override
    {
        // The variable belongs to the whole process; left set, it would put later tests into
        // preview mode too.
        qunsetenv("PELMOX_PREVIEW");
        ShellWindowFixture::TearDown();
    }
};

TEST_F(PreviewStudio, ANewShowcaseStartsOnTheEmptyStudioScene)
{
    Spatial &spatial = app->spatial();
    // Declared before the subscription, so it is destroyed after it and the handler has a list to
    // write to for as long as it can be called.
    std::vector<SpatialEventBridge::Case> sent;
    // Recording starts before the showcase is created, so a load begun while the studio opens is
    // caught as well.
    const Subscription recording = spatial.event().subscribe(
        [&](const SpatialEventBridge &value) { sent.push_back(value.kind()); });
    app->network().createShowcase();
    EditShowcaseView *studio = nullptr;
    ASSERT_TRUE(waitFor([&] { return (studio = window->findChild<EditShowcaseView *>()) != nullptr; }));
    // The scene view is set up on the next turns.
    drainMainThread();
    // A second drain for work that the first one may itself have queued.
    drainMainThread();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), SpatialEventBridge::Case::beginLoading), 0) << "no model loads";
    // The tour must be there and be empty, which is not the same as having no tour at all.
    ASSERT_TRUE(spatial.tour());
    EXPECT_TRUE(spatial.tour()->empty());
    EXPECT_FALSE(spatial.boundingBox());
}

// The whole road through the widgets a user touches: files, units, stops, photo, facts, floor
// plan, pin and the confirmed publication. The service's log and the package on disk then show
// what came of it.
TEST_F(StudioScenario, AModelPickedInTheStudioIsPublishedAndOpens)
{
    const QString picked = writeModelFiles(dir.filePath(QStringLiteral("picked")));
    app->network().createShowcase();
    ASSERT_TRUE(waitFor([&] { return (studio = window->findChild<EditShowcaseView *>()) != nullptr; }));
    ShowcaseEditor &editor = studio->editor();
    Spatial &spatial = app->spatial();

    // Spatial: the three files through the picker, then Add Model.
    auto *files = step<EditShowcaseSpatialView>(Mode::spatial);
    ASSERT_NE(files, nullptr);
    for (const auto &[row, path] : {std::pair{Target::obj, picked + QStringLiteral("/house.obj")},
                                    std::pair{Target::mtl, picked + QStringLiteral("/house.mtl")},
                                    std::pair{Target::texturesFolder, picked + QStringLiteral("/textures")}}) {
        files->row(row)->click();
        answerPicker(path);
    }
    ASSERT_TRUE(waitFor([&] { return !files->addModelButton()->isHidden(); }, 60000)) << "the copies end";
    drainMainThread();
    // The copying of picked files must not show as loading in the scene.
    EXPECT_TRUE(studio->loadingIndicator()->isHidden()) << "nothing loads until Add Model";
    files->addModelButton()->click();
    ASSERT_TRUE(waitFor([&] { return spatial.boundingBox().has_value() && !spatial.loading(); }, 60000));
    drainMainThread();
    EXPECT_TRUE(studio->loadingIndicator()->isHidden());
    auto *ground = studio->panel()->stepView()->findChild<EditShowcaseGroundPlaneView *>();
    ASSERT_NE(ground, nullptr);
    // Chosen after the model is in the scene, because the unit buttons are looked up in the step
    // view at that point.
    ground->unitButton(ModelUnit::feet)->click();

    // Two stops, then one more photo.
    auto *tour = step<EditShowcaseTourView>(Mode::tour);
    ASSERT_NE(tour, nullptr);
    for (const char *title : {"Kitchen", "Porch"}) {
        // A scene without a tour counts as 0, so the wait below expects exactly one stop more in
        // each round.
        const std::size_t before = spatial.tour() ? spatial.tour()->size() : 0;
        tour->titleField()->setText(QString::fromLatin1(title));
        tour->addButton()->click();
        // The next round overwrites the title field, so the stop must be in the tour before that
        // happens.
        ASSERT_TRUE(waitFor([&] { return spatial.tour() && spatial.tour()->size() == before + 1; }, 30000)) << title;
        EXPECT_TRUE(waitFor([&] { return !tour->snapshot()->isHidden(); })) << "the card shows the new snapshot";
    }
    auto *photos = step<EditShowcasePhotosView>(Mode::photos);
    ASSERT_NE(photos, nullptr);
    photos->snapshotButton()->click();
    // Each of the two stops has put its snapshot among the photos, and the one taken here makes
    // three.
    ASSERT_TRUE(waitFor([&] { return editor.images() && editor.images()->size() == 3; }, 30000));

    // Facts, a floor plan and a pin.
    auto *meta = step<EditShowcaseMetaView>(Mode::metadata);
    ASSERT_NE(meta, nullptr);
    QTest::keyClicks(meta->titleField(), QStringLiteral("Lake House"));
    // The baths go through the locale because the decimal sign depends on the machine: 2.5 or 2,5.
    for (const auto &[fact, text] : {std::pair{EditShowcaseMetaView::Fact::beds, QStringLiteral("4")},
                                     std::pair{EditShowcaseMetaView::Fact::baths, QLocale().toString(2.5)},
                                     std::pair{EditShowcaseMetaView::Fact::sqft, QStringLiteral("2600")},
                                     std::pair{EditShowcaseMetaView::Fact::floors, QStringLiteral("2")},
                                     std::pair{EditShowcaseMetaView::Fact::garages, QStringLiteral("1")}}) {
        meta->factField(fact)->setText(text);
        // QLineEdit does not emit editingFinished for setText(), so the test emits it to have the
        // value taken over.
        Q_EMIT meta->factField(fact)->editingFinished();
    }
    auto *pdf = step<EditShowcasePDFView>(Mode::pdf);
    ASSERT_NE(pdf, nullptr);
    pdf->selectButton()->click();
    answerPicker(TestService::fixturePath("floor-plan.pdf"));
    ASSERT_TRUE(waitFor([&] { return editor.pdfFileURL().has_value(); }));
    auto *location = step<EditShowcaseSelectLocationView>(Mode::geospatial);
    ASSERT_NE(location, nullptr);
    // The pin at 10 and -20 must reach the posted record as the text "10.0,-20.0", checked at the
    // end.
    location->picker()->dropPin(geo::Coordinate{10, -20});

    // Publish, confirmed.
    scriptStorage(service, 8);
    // The record the service answers with, both to the post and to the fetch when the showcase
    // opens. Its model address leads to a package on the test service, so the opened page has a
    // model to load.
    Showcase::Global published;
    published.micro.id = Uuid::random();
    published.micro.title = "Lake House";
    published.micro.business = business;
    published.micro.modelURL = service.url(QStringLiteral("/models/lake.pelmoxmodel")).toString().toStdString();
    service.on("POST", "/showcases", TestService::Reply::json(json_coding::encodeString(published)));
    service.on("GET", "/showcase/" + published.micro.id->string(),
               TestService::Reply::json(json_coding::encodeString(published)));
    service.on("GET", "/models/lake.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    auto *publish = step<EditShowcasePublishView>(Mode::publish);
    ASSERT_NE(publish, nullptr);
    // Requests from the earlier steps are dropped here, so the sequence below can be counted from
    // its first entry.
    service.clearLog();
    notices->messages.clear();
    publish->publishButton()->click();
    // The click raises a toast to confirm, and its manual dismissal, called next, is the
    // confirmation that starts the publication.
    ASSERT_TRUE(waitFor([&] { return app->engine().currentToast().has_value(); }));
    app->engine().currentToast()->item().manualDismiss();

    ASSERT_TRUE(waitFor(
        [&] {
            // The published showcase replaces the studio's page at the end of the chain, so this
            // one condition covers all the uploads and the post.
            const auto *page = app->engine().navigationViewMode();
            return page && std::holds_alternative<engine::NavigationViewMode::ShowcaseView>(page->page());
        },
        60000));
    EXPECT_FALSE(app->network().compressors()) << "the compression row went with the post";

    // The log: model batch (4 slots, each before its PUT), featured image, photos, the post, the user.
    // Qt sends a request again when the connection closes before it read the reply: a request the same as
    // an earlier one in method, path and body is that repeat and counts once. Requests of the earlier steps
    // that a busy machine sends late (the location step's map tiles and the like) are not the publication's.
    const auto publications = [](const std::string &path) {
        // Lets through the paths of the publication's own chain: the slots, the storage, the post
        // and the reading of the user.
        return path == "/media" || path.starts_with("/storage/") || path == "/showcases" || path == "/v1/auth/token";
    };
    // Repeats are found by the real path, which keeps the PUTs of different slots apart. The line
    // that is kept says just "storage", because the checks count uploads and do not care about
    // slot numbers.
    std::vector<std::string> sequence;
    std::set<std::string> seen;
    for (const auto &r : service.requests())
        if (publications(r.path) && seen.insert(r.method + " " + r.path + "\n" + r.body).second)
            sequence.push_back(r.method + " " + (r.path.starts_with("/storage/") ? "storage" : r.path));
    std::string logged;
    for (const auto &line : sequence)
        logged += line + "\n";
    SCOPED_TRACE("requests:\n" + logged);
    // Eight uploads at two requests each make 16, the post is the 17th and the user the 18th. More
    // may follow, but with fewer the positions used below would not exist.
    ASSERT_GE(sequence.size(), 18u);
    std::vector<std::string> batches(sequence.begin(), sequence.begin() + 16);
    // Four PUTs among the first eight entries leave the other four for the slot requests. Just the
    // count is checked, since uploads of one batch may overlap.
    EXPECT_EQ(std::count(batches.begin(), batches.begin() + 8, "PUT storage"), 4);
    EXPECT_EQ(batches[8], "POST /media");
    EXPECT_EQ(batches[9], "PUT storage");
    // Entries 10 to 15 belong to the three photos, so half of these six are PUTs.
    EXPECT_EQ(std::count(batches.begin() + 10, batches.end(), "PUT storage"), 3);
    EXPECT_EQ(sequence[16], "POST /showcases");
    EXPECT_EQ(sequence[17], "GET /v1/auth/token");
    const Json body = Json::parse(service.requestsTo("/showcases").front().body);
    EXPECT_EQ(body["micro"]["coordinates"], "10.0,-20.0");
    EXPECT_EQ(body["micro"]["title"], "Lake House");
    EXPECT_EQ(body["micro"]["baths"], 2.5);
    EXPECT_EQ(body["micro"]["imageURLs"].size(), 3u);
    EXPECT_TRUE(body["micro"]["modelURL"].get<std::string>().starts_with("https://cdn.test/"));
    EXPECT_TRUE(body["micro"]["pdfURL"].get<std::string>().starts_with("https://cdn.test/"));
    EXPECT_EQ(body["tour"].size(), 2u);
    // Each stop has its own uploaded snapshot, so the addresses must differ.
    EXPECT_NE(body["tour"][0]["imageURL"], body["tour"][1]["imageURL"]);
    // The size comes from the model loaded in the scene, so the test asks for a positive length
    // and no exact figure.
    EXPECT_GT(body["micro"]["length"].get<double>(), 0);
    EXPECT_EQ(body["businessID"], business.id->string());

    QProcess unzip;
    // The archive's name is put together from the title, with %20 for its space, and the local id
    // of the editor's model data.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-l"), studio::workFolder() + QStringLiteral("/Lake%20House-")
                                           + QString::fromStdString(editor.modelData().localID.string())
                                           + QStringLiteral(".pelmoxmodel")});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char *entry : {"house.obj", "house.mtl", "textures/floor.png", "tour.ptour", "units.pmeta"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(entry))) << entry;
}

} // namespace
