/*
 * Drives the studio's step views over a shared harness: each test builds an editor, puts a view or
 * the whole panel on it, acts through clicks, keys or direct calls, then checks what the editor,
 * scene or engine holds. File choices pass through the engine's picker request, which a helper
 * completes in place of a user. Many view updates run as queued main thread work, so a test
 * usually drains that queue, or polls with a timeout for background work, before it looks at the
 * result. Two local helpers support this: one records scene commands, the other holds back bulk
 * work so that a copy can be caught midway.
 */
#include "tests/features/studio/StudioHarness.h"
#include "tests/support/FileDialogs.h"
#include "tests/support/InkColor.h"

#include "features/studio/EditShowcaseGroundPlaneView.h"
#include "features/studio/EditShowcaseMetaView.h"
#include "features/studio/EditShowcasePDFView.h"
#include "features/studio/EditShowcasePanel.h"
#include "features/studio/EditShowcasePhotosView.h"
#include "features/studio/EditShowcasePublishView.h"
#include "features/studio/EditShowcaseSelectLocationView.h"
#include "features/studio/EditShowcaseSpatialView.h"
#include "features/studio/EditShowcaseTourView.h"
#include "features/studio/StudioStyle.h"
#include "platform/runtime/BulkWork.h"

#include "session/Compressor.h"

#include "widgets/media/CompressorItemView.h"
#include "widgets/media/JobRowView.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"
#include "widgets/BusinessCellView.h"
#include "widgets/LoadingIndefiniteView.h"
#include "widgets/SelectLocationView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <latch>
#include <memory>

namespace {

using Mode = ShowcaseEditor::Mode;
using Target = ShowcaseEditor::ImportTarget;
using E = SpatialEventBridge;

// Scene commands sent on the hub, by case.
class SentEvents {
public:
    // The callback captures this, so the recorder has to stay where it was built for as long as
    // the subscription lives.
    explicit SentEvents(Spatial &spatial)
        : token_(spatial.event().subscribe([this](const E &value) { sent.push_back(value); }))
    {
    }
    std::vector<E> sent;

private:
    // Declared after the vector on purpose: members are built in order and destroyed in reverse,
    // so the vector exists before the first event can arrive and is still there when the token
    // goes.
    Subscription token_;
};

class StudioViews : public StudioHarness {
protected:
    // Rejects dialogs a test left open, including after a failed ASSERT that returned early, so
    // they don't carry over into the next test.
    ~StudioViews() override
    {
        for (QFileDialog *dialog : openFileDialogs())
            dialog->reject();
    }

    // The picker request the engine holds now answered with one file.
    void answerPicker(const QString &path)
    {
        // A failed ASSERT returns from this helper only. The calling test runs on, so its own
        // later checks must cope with an unanswered request.
        ASSERT_TRUE(engine->filePicker().request());
        engine->filePicker().request()->completion({QUrl::fromLocalFile(path)});
        drainMainThread();
    }
};

// Covers the notice given on leaving an incomplete required step, the silence of the optional
// ones, keyboard stepping, and the fixed text an editor of an existing showcase gets in place of
// the spatial step.
TEST_F(StudioViews, LeavingAnIncompleteStepSaysWhyWithoutBlockingIt)
{
    auto editor = creating();
    EditShowcasePanel panel(*editor, *engine, *network);
    EXPECT_EQ(panel.title()->text(), QStringLiteral("Spatial"));
    panel.tab(Mode::spatial)->click(); // the current step, incomplete: told again, still there
    panel.tab(Mode::pdf)->click();
    drainMainThread();
    EXPECT_EQ(editor->mode(), Mode::pdf);
    EXPECT_EQ(panel.title()->text(), QStringLiteral("PDF"));
    // Expected twice: once for the click on the spatial tab while already there, once for the move
    // on to the PDF step.
    const QString told = QStringLiteral("Showcase Studio / Please import a spatial model before proceeding");
    EXPECT_EQ(notices->messages, (QStringList{told, told}));
    // The panel stands on the PDF step here, so the three rounds leave PDF, geospatial and publish
    // in turn. The loop ends on tour, which the font weight checks below rely on.
    for (Mode step : {Mode::geospatial, Mode::publish, Mode::tour}) {
        notices->messages.clear();
        panel.selectMode(step);
        drainMainThread();
        EXPECT_TRUE(notices->messages.isEmpty()) << "optional steps leave silently";
    }
    EXPECT_EQ(panel.tab(Mode::tour)->font().weight(), typography::qtWeight(FontWeight::medium));
    EXPECT_EQ(panel.tab(Mode::pdf)->font().weight(), typography::qtWeight(FontWeight::light));

    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.setFocus();
    // Starts from tour, so one step back gives spatial. Spatial is the first step, and the next
    // step back therefore wraps to publish, the last one.
    QTest::keyClick(&panel, Qt::Key_PageUp, Qt::ControlModifier);
    drainMainThread();
    EXPECT_EQ(editor->mode(), Mode::spatial);
    QTest::keyClick(&panel, Qt::Key_PageUp, Qt::ControlModifier);
    drainMainThread();
    EXPECT_EQ(editor->mode(), Mode::publish) << "the steps wrap";

    // An editor opened with Edit rather than for a new showcase: its spatial step is a plain
    // label, which is why the cast below has to succeed.
    ShowcaseEditor edited(ShowcaseEditor::Edit{Uuid::random()}, *engine, *network);
    edited.setMode(Mode::spatial);
    EditShowcasePanel editPanel(edited, *engine, *network);
    auto *text = qobject_cast<QLabel *>(editPanel.stepView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              QStringLiteral("Models can only be changed on initial creation and cannot be edited afterward"));
}

// Checks each tab against each current step, because selecting a step changes tab font weights and
// so may change how much room the row needs.
TEST_F(StudioViews, EveryStepsTabShowsWholeAtThePanelsWidth)
{
    auto editor = creating();
    EditShowcasePanel panel(*editor, *engine, *network);
    panel.resize(studio::panelMaxWidth, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (Mode current : ShowcaseEditor::allModes) {
        panel.selectMode(current);
        drainMainThread();
        for (Mode step : ShowcaseEditor::allModes) {
            KitButton *tab = panel.tab(step);
            const QWidget *shownIn = tab->parentWidget()->parentWidget(); // the row's viewport
            const QRect shown(tab->mapTo(shownIn, QPoint(0, 0)), tab->size());
            EXPECT_TRUE(shownIn->rect().contains(shown))
                << qPrintable(ShowcaseEditor::title(step)) << " at " << shown.x() << "+" << shown.width() << ", "
                << shown.y() << "+" << shown.height() << " in a row of " << shownIn->width() << " by "
                << shownIn->height() << ", on the " << qPrintable(ShowcaseEditor::title(current)) << " step";
            // Lying inside the viewport isn't enough, since a tab squeezed below its size hint
            // would fit there too but cut off its title.
            EXPECT_GE(tab->width(), tab->sizeHint().width()) << qPrintable(ShowcaseEditor::title(step));
        }
    }
}

// Walks the three file rows through the picker, then follows the add button as the scene goes from
// empty, to loading, to holding a model.
TEST_F(StudioViews, FileRowsPickAndAddModelFollowsTheSelection)
{
    const QString picked = writeModelFiles();
    auto editor = creating();
    EditShowcaseSpatialView view(*editor, *engine);
    EditShowcaseGroundPlaneView ground(*editor);
    EXPECT_EQ(view.rowSymbol(Target::obj), QStringLiteral("cube.fill"));
    EXPECT_EQ(view.rowSymbol(Target::mtl), QStringLiteral("doc.circle.fill"));
    EXPECT_EQ(view.rowSymbol(Target::texturesFolder), QStringLiteral("folder.circle.fill"));
    EXPECT_TRUE(view.addModelButton()->isHidden());

    struct Pick {
        Target row;
        OrvFileType::Kind kind;
        QString path;
    };
    // One row at a time: the picker request is answered and the copy has ended before the next row
    // is clicked, so a symbol that changes can only come from the current pick.
    for (const Pick &pick :
         {Pick{Target::obj, OrvFileType::Kind::obj, picked + QStringLiteral("/house.obj")},
          Pick{Target::mtl, OrvFileType::Kind::mtl, picked + QStringLiteral("/house.mtl")},
          Pick{Target::texturesFolder, OrvFileType::Kind::folder, picked + QStringLiteral("/textures")}}) {
        view.row(pick.row)->click();
        ASSERT_TRUE(engine->filePicker().request());
        EXPECT_EQ(engine->filePicker().request()->type.kind(), pick.kind);
        answerPicker(pick.path);
        EXPECT_TRUE(engine->filePicker().isNone());
        // The copy runs in the background after the picker has closed, so the row's checkmark
        // can't be expected until importing has ended.
        ASSERT_TRUE(waitFor([&] { return !editor->importing(); }, copyTimeoutMs));
        drainMainThread();
        EXPECT_EQ(view.rowSymbol(pick.row), QStringLiteral("checkmark.circle.fill"));
    }
    EXPECT_FALSE(view.addModelButton()->isHidden());
    EXPECT_TRUE(ground.offsetField()->isHidden() || !ground.offsetField()->isVisibleTo(&ground))
        << "no adjustments before the model is in the scene";

    spatial->setLoading(true);
    drainMainThread();
    EXPECT_TRUE(view.addModelButton()->isHidden());
    EXPECT_FALSE(view.loadingIndicator()->isHidden());
    spatial->setLoading(false);
    // Even a default bounding box counts as a model in the scene; its presence, not its size,
    // brings up the ground plane adjustments.
    spatial->setBoundingBox(Spatial::BoundingBox{});
    drainMainThread();
    // The ground view itself is never shown, so isVisible would be false regardless. isVisibleTo
    // asks whether the field would show if the view did.
    EXPECT_TRUE(ground.offsetField()->isVisibleTo(&ground));
}

namespace {

// Keeps every bulk worker busy until released, so bulk work started meanwhile waits for its turn.
class HeldBulkWork {
public:
    // Starts one blocking task per ideal thread and waits until all of them report in. A blocked
    // task can't leave its worker, so a full count means each holds a worker of its own. The check
    // is an EXPECT because a fatal assertion can't be used in a constructor.
    HeldBulkWork()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i)
            bulkwork::start([gate = gate_] {
                ++gate->holding;
                gate->open.wait();
            });
        EXPECT_TRUE(waitFor([&] { return gate_->holding == QThread::idealThreadCount(); }));
    }
    // Takes the latch from 1 to 0, which wakes all held tasks at once. It doesn't wait for them to
    // finish.
    ~HeldBulkWork() { gate_->open.count_down(); }

private:
    // Shared by the tasks through their own shared pointers, so the latch stays alive for workers
    // still returning from the wait after the holder is gone. The counter is atomic because the
    // workers raise it concurrently.
    struct Gate {
        std::atomic<int> holding = 0;
        std::latch open{1};
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

} // namespace

// Cancels a folder copy once by button and once by key, and expects the row to return to its
// unpicked state both times.
TEST_F(StudioViews, ACopyShowsItsProgressAndStopsWithCancelOrEscape)
{
    const QString picked = writeModelFiles();
    // Four files of 8 << 20 bytes, 8 MiB each, make the folder 32 MiB.
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"})
        writeFile(picked + QStringLiteral("/large/") + QLatin1String(name), QByteArray(8 << 20, 'x'));
    auto editor = creating();
    EditShowcaseSpatialView view(*editor, *engine);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    struct Case {
        const char *name;
        std::function<void()> cancel;
    };
    const std::vector<Case> cases = {
        {"Cancel", [&] { view.cancelButton(Target::texturesFolder)->click(); }},
        {"Escape",
         [&] {
             view.setFocus();
             QTest::keyClick(&view, Qt::Key_Escape);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The copy waits behind the held workers, so the cancel lands before it is in place.
            HeldBulkWork held;
            // Goes straight to the editor, so no picker request is involved and the import is
            // pending by the time the row is inspected.
            editor->importModelFile({QUrl::fromLocalFile(picked + QStringLiteral("/large"))}, Target::texturesFolder);
            QCoreApplication::processEvents(); // the view's refresh
            ASSERT_NE(view.importRow(Target::texturesFolder), nullptr);
            EXPECT_EQ(view.importRow(Target::texturesFolder)->taskNameText(), QStringLiteral("Importing large"));
            EXPECT_FALSE(view.row(Target::texturesFolder)->isEnabled()) << "no second pick while it copies";
            EXPECT_TRUE(view.row(Target::obj)->isEnabled());
            EXPECT_EQ(view.importRow(Target::obj), nullptr);
            // The cancel is given while the workers are still held. Leaving this block releases
            // them, and only then can the queued copy run and find itself cancelled.
            c.cancel();
        }
        ASSERT_TRUE(waitFor([&] { return !editor->importing(); }, copyTimeoutMs));
        drainMainThread();
        // The row must be fully reset here, since the second case starts from the same view and
        // editor. A cancel also raises no notice, as it isn't an error.
        EXPECT_EQ(view.importRow(Target::texturesFolder), nullptr);
        EXPECT_EQ(view.cancelButton(Target::texturesFolder), nullptr);
        EXPECT_TRUE(view.row(Target::texturesFolder)->isEnabled());
        EXPECT_EQ(view.rowSymbol(Target::texturesFolder), QStringLiteral("folder.circle.fill"));
        EXPECT_FALSE(editor->modelData().texturesFolder);
        EXPECT_TRUE(notices->messages.isEmpty());
    }
}

// Types offsets as a user would and checks both the stored value and the command sent to the
// scene, then does the same for a unit button.
TEST_F(StudioViews, GroundPlaneTakesFiniteOffsetsWithinAHundredMetersAndUnitsGoToTheScene)
{
    auto editor = creating();
    pickModelFiles(*editor, writeModelFiles());
    // The offset controls appear only with a model in the scene, so the box is set before the view
    // is built.
    spatial->setBoundingBox(Spatial::BoundingBox{});
    EditShowcaseGroundPlaneView view(*editor);
    SentEvents events(*spatial);
    // An empty offset marks an entry that must be refused: the stored value stays and no command
    // goes out.
    struct Entry {
        QString typed;
        std::optional<double> offset;
    };
    // Written with the user's own decimal sign, for instance 2,5 under a German locale.
    const QString decimal = QLocale().toString(2.5);
    // Values beyond the range are pulled to its edge: 250 becomes 100 and -1e9 becomes -100. The
    // words inf and nan can parse as doubles, so a successful parse alone isn't enough to accept
    // an entry.
    for (const Entry &entry :
         {Entry{QStringLiteral("2"), 2.0}, Entry{decimal, 2.5}, Entry{QStringLiteral("250"), 100.0},
          Entry{QStringLiteral("-1e9"), -100.0}, Entry{QStringLiteral("abc"), std::nullopt},
          Entry{QStringLiteral("inf"), std::nullopt}, Entry{QStringLiteral("nan"), std::nullopt}}) {
        SCOPED_TRACE(entry.typed.toStdString());
        events.sent.clear();
        // Read afresh each round because the entries build on each other: the refused ones follow
        // -1e9, so they must leave -100 in place.
        const double before = editor->modelData().meta.originOffset.y;
        view.offsetField()->setText(entry.typed);
        QTest::keyClick(view.offsetField(), Qt::Key_Return);
        drainMainThread();
        if (entry.offset) {
            EXPECT_EQ(editor->modelData().meta.originOffset.y, *entry.offset);
            ASSERT_EQ(events.sent.size(), 1u);
            EXPECT_EQ(events.sent[0].as<E::SetGroundPlane>()->offset, *entry.offset);
        } else {
            EXPECT_EQ(editor->modelData().meta.originOffset.y, before);
            EXPECT_TRUE(events.sent.empty());
        }
    }

    events.sent.clear();
    view.unitButton(ModelUnit::feet)->click();
    EXPECT_EQ(editor->modelData().meta.units, ModelUnit::feet);
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].as<E::SetModelUnits>()->units, ModelUnit::feet);
}

// Works on a tour with two equal stops to show that edits go by row and not by value.
TEST_F(StudioViews, TourListDeletesOneRowAndReordersWithOneChange)
{
    auto editor = creating();
    const QImage snapshot = picture(Qt::red);
    // Used twice below. Deleting by equality would remove both copies and leave one stop instead
    // of two.
    TourItem twin = stop("Twin", std::nullopt);
    spatial->setTour(std::vector<TourItem>{twin, twin, stop("Third", snapshot)});
    EditShowcaseTourView view(*editor);
    drainMainThread();
    EXPECT_TRUE(view.addButton()->isHidden());
    // Return on an empty title must add nothing; the count of 3 below confirms it.
    QTest::keyClick(view.titleField(), Qt::Key_Return);
    view.titleField()->setText(QStringLiteral(" "));
    drainMainThread();
    EXPECT_FALSE(view.addButton()->isHidden()) << "a blank title is a title";
    ASSERT_NE(view.list(), nullptr);
    EXPECT_EQ(view.list()->count(), 3);

    view.deleteRows({0});
    drainMainThread();
    ASSERT_EQ(spatial->tour()->size(), 2u) << "the identical stop stays";
    EXPECT_EQ(spatial->tour()->at(0), twin);

    // Counts scene change signals. A reorder done as a removal plus an insertion would give 2 and
    // briefly publish a tour with a stop missing.
    int changes = 0;
    QObject::connect(spatial.get(), &Spatial::changed, [&] { ++changes; });
    QListWidget &list = *view.list();
    // Moves row 1 to the front, turning twin, Third into Third, twin.
    list.model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    drainMainThread();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(spatial->tour()->at(0).title, "Third");

    // No tour at all, as opposed to an empty one, takes the list widget away.
    spatial->setTour(std::nullopt);
    drainMainThread();
    EXPECT_EQ(view.list(), nullptr);
}

// Types facts in the locale's own format and checks the stored numbers, including entries that
// must be refused or that clear a value.
TEST_F(StudioViews, FactsKeepTheirDecimalsInTheUsersLocale)
{
    auto editor = creating();
    EditShowcaseMetaView view(*editor, *network);
    drainMainThread();
    EXPECT_FALSE(view.requiredMarker()->isHidden());
    QTest::keyClicks(view.titleField(), QStringLiteral("Lake House"));
    drainMainThread();
    EXPECT_EQ(editor->showcase()->micro.title, "Lake House");
    EXPECT_TRUE(view.requiredMarker()->isHidden());
    // Typing one character and erasing it sets the website and then empties it, which must lead
    // back to no value rather than an empty string.
    QTest::keyClicks(view.websiteField(), QStringLiteral("x"));
    QTest::keyClick(view.websiteField(), Qt::Key_Backspace);
    EXPECT_FALSE(editor->showcase()->micro.websiteURL) << "an emptied website is absent";
    EXPECT_EQ(view.descriptionEditor()->toPlainText(), QStringLiteral(" "));

    using Fact = EditShowcaseMetaView::Fact;
    struct Entry {
        Fact fact;
        QString typed;
        std::function<bool(const Showcase::Micro &)> stored;
    };
    const QLocale locale;
    // Order matters where a fact appears twice: beds takes 4 and then refuses 2.5, so 4 remains,
    // while garages takes 2 and is cleared by an empty entry. In US English the area is typed as
    // 2,600.75, so group separators must parse too.
    const Entry entries[] = {
        {Fact::baths, locale.toString(2.5), [](const Showcase::Micro &m) { return m.baths == 2.5; }},
        {Fact::floors, locale.toString(1.5), [](const Showcase::Micro &m) { return m.floors == 1.5; }},
        {Fact::sqft, locale.toString(2600.75, 'f', 2), [](const Showcase::Micro &m) { return m.sqft == 2600.75; }},
        {Fact::beds, QStringLiteral("4"), [](const Showcase::Micro &m) { return m.beds == 4; }},
        {Fact::beds, locale.toString(2.5), [](const Showcase::Micro &m) { return m.beds == 4; }}, // not a count
        {Fact::garages, QStringLiteral("2"), [](const Showcase::Micro &m) { return m.garages == 2; }},
        {Fact::garages, QString(), [](const Showcase::Micro &m) { return !m.garages; }},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.typed.toStdString());
        QLineEdit *field = view.factField(entry.fact);
        field->setFocus();
        field->setText(entry.typed);
        QTest::keyClick(field, Qt::Key_Return);
        drainMainThread();
        EXPECT_TRUE(entry.stored(editor->showcase()->micro));
    }
    EXPECT_EQ(view.factField(Fact::baths)->text(), locale.toString(2.5)) << "shown with its fraction";
}

// The metadata step on its card in each scheme: the owner's names keep their own colours inside the owner button,
// and the card shows in the description box's cut corners.
TEST_F(StudioViews, MetadataStepDrawsInTheSchemesColours)
{
    // Puts the shared light setting back from a destructor, so it also happens when an ASSERT
    // returns early. Declared first, it runs last, after the card is gone.
    struct LightAgain {
        ~LightAgain() { ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light); }
    } lightAgain;
    business.legalName = "Lakeside Homes LLC";
    auto editor = creating();
    // Declared after the editor, so the card and the view it owns are destroyed before the editor
    // that the view refers to.
    QWidget card;
    card.setAutoFillBackground(true);
    auto *view = new EditShowcaseMetaView(*editor, *network);
    (new QVBoxLayout(&card))->addWidget(view);
    card.resize(studio::panelMaxWidth, 700);
    card.show();
    for (const auto &[scheme, setting] : {std::pair{ColorScheme::light, ColorSchemeSetting::light},
                                          std::pair{ColorScheme::dark, ColorSchemeSetting::dark}}) {
        SCOPED_TRACE(setting == ColorSchemeSetting::light ? "light" : "dark");
        ColorSchemeProvider::shared().setSetting(setting);
        // The card is a bare widget, so its background has to be set by hand for each scheme; the
        // corner checks below compare against this colour.
        const QColor cardColor = app_palette::bgOn().resolved(scheme);
        QPalette palette = card.palette();
        palette.setColor(QPalette::Window, cardColor);
        card.setPalette(palette);
        drainMainThread();

        auto *cell = view->ownerButton()->findChild<BusinessCellView *>();
        ASSERT_NE(cell, nullptr);
        // Finds a label by its exact text. The cast on the null return keeps both return types
        // alike, as the deduced lambda type requires.
        const auto labelShowing = [cell](const QString &text) {
            for (QLabel *label : cell->findChildren<QLabel *>())
                if (label->text() == text)
                    return label;
            return static_cast<QLabel *>(nullptr);
        };
        QLabel *displayName = labelShowing(QStringLiteral("Lakeside Homes"));
        QLabel *legalName = labelShowing(QStringLiteral("Lakeside Homes LLC"));
        ASSERT_TRUE(displayName && legalName);
        EXPECT_TRUE(nearColor(inkColor(*displayName), app_palette::hierarchyHigh().resolved(scheme)))
            << inkColor(*displayName).name().toStdString();
        EXPECT_TRUE(nearColor(inkColor(*legalName), app_palette::hierarchyLow().resolved(scheme)))
            << inkColor(*legalName).name().toStdString();

        QWidget *description = view->descriptionEditor();
        // Grabs the whole card, not just the box, because the pixels in the cut corners belong to
        // what lies behind it.
        const QImage drawn = card.grab().toImage();
        const QPoint topLeft = description->mapTo(&card, QPoint(0, 0));
        // QRect's bottomRight is the last pixel inside the rectangle, so this point still lies
        // within the box's bounds.
        const QPoint bottomRight = description->mapTo(&card, description->rect().bottomRight());
        for (const QPoint corner : {topLeft, bottomRight})
            EXPECT_EQ(drawn.pixelColor(corner), cardColor) << corner.x() << "," << corner.y();
        // The inside has to show the box's own fill, otherwise the corner checks would also pass
        // for a box that was never painted.
        EXPECT_EQ(drawn.pixelColor((topLeft + bottomRight) / 2 + QPoint(0, 20)), app_palette::bgOff().resolved(scheme));
    }
}

// Photos keep the order they were added in, so row 0 is the red picture and row 1 the green one
// throughout.
TEST_F(StudioViews, PhotosStarShareAndDelete)
{
    auto editor = creating();
    const QImage first = picture(Qt::red), second = picture(Qt::green);
    editor->addPhoto(first);
    editor->addPhoto(second);
    EditShowcasePhotosView view(*editor, *engine);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    drainMainThread();
    ASSERT_NE(view.list(), nullptr);
    ASSERT_EQ(view.list()->count(), 2);
    view.starButton(1)->click();
    // Cache keys match only for copies sharing the same unmodified image data, so this proves it
    // is that very picture and not merely an equal one.
    EXPECT_EQ(editor->featuredImage()->cacheKey(), second.cacheKey());
    view.shareButton(0)->click();
    drainMainThread();
    ASSERT_TRUE(engine->shareSheet());
    ASSERT_EQ(engine->shareSheet()->size(), 1u);
    EXPECT_EQ(std::get<ShareImage>(engine->shareSheet()->front()).image.cacheKey(), first.cacheKey());
    // Row 1 is the photo starred above, so deleting it must clear the featured image as well.
    view.list()->setCurrentRow(1);
    view.list()->setFocus();
    QTest::keyClick(view.list(), Qt::Key_Delete);
    drainMainThread();
    EXPECT_EQ(editor->images()->size(), 1u);
    EXPECT_FALSE(editor->featuredImage()) << "the deleted photo was featured";
}

TEST_F(StudioViews, VisibilityButtonsSetTheirOwnValueAndPublishAsksFirst)
{
    auto editor = creating();
    EditShowcasePublishView view(*editor, *engine, *network);
    view.publicButton()->click();
    EXPECT_TRUE(editor->showcase()->micro.published) << "Public keeps public";
    view.privateButton()->click();
    // Clicked twice because a button that toggled would be back at public after the second click.
    view.privateButton()->click();
    EXPECT_FALSE(editor->showcase()->micro.published) << "Private keeps private";

    view.publishButton()->click();
    drainMainThread();
    const auto toast = engine->currentToast();
    ASSERT_TRUE(toast && toast->kind() == ToastType::Kind::toast);
    const ToastItem item = toast->item();
    EXPECT_EQ(item.headline, QStringLiteral("Please Confirm"));
    // The two spaces are right: the showcase has no title yet, so nothing stands between them.
    EXPECT_EQ(item.message, QStringLiteral("You are about to publish  as private. Proceed?"));
    item.cancelDismiss();
    EXPECT_FALSE(engine->currentToast());
    EXPECT_FALSE(editor->publishing());

    // A listed compression job stands in for the button.
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("in/a.txt")), "a");
    // The archive is written beside the input folder, not into it, so it can't become part of its
    // own input.
    auto job = std::make_shared<Compressor>(folder.filePath(QStringLiteral("in")),
                                            folder.filePath(QStringLiteral("a.zip")),
                                            QStringLiteral("compressing model"), [] {});
    network->setCompressors(Network::Compressors{{job}});
    EXPECT_EQ(view.compressorRows().size(), 1u);
    EXPECT_TRUE(view.publishButton()->isHidden());
    network->setCompressors(std::nullopt);
    EXPECT_FALSE(view.publishButton()->isHidden());
    // The job works inside the temporary folder, so the test lets it finish before the folder is
    // deleted at the end of the scope. The outcome of the wait isn't checked.
    waitFor([&] { return job->progress() == 1; });
}

// Picks a real plan and checks that it is drawn on screen, not only that its path was stored.
TEST_F(StudioViews, ThePdfStepPreviewsAPageOfTheChosenPlan)
{
    auto editor = creating();
    EditShowcasePDFView view(*editor, *engine);
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.preview()) << "nothing chosen yet";

    view.selectButton()->click();
    const QString plan = TestService::fixturePath("floor-plan.pdf");
    answerPicker(plan);
    EXPECT_EQ(editor->pdfFileURL(), std::optional<QString>(plan));
    ASSERT_TRUE(view.preview());
    // The document loads in the background, so the page count is polled instead of read once.
    ASSERT_TRUE(waitFor([&] { return view.preview()->pageCount() == 1; }));
    // The page is drawn in the preview: the plan's dark lines and text, not an empty frame.
    const QRect area = view.preview()->geometry();
    // Takes a new grab on each call and counts pixels with a grey level below 100 out of 255, so
    // polling it sees the page once it has been painted.
    const auto inked = [&] {
        const QImage shown = view.grab(area).toImage();
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += qGray(shown.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_TRUE(waitFor([&] { return inked() > 300; }, 10000)) << inked() << " dark pixels";
}

// Latitude comes first, and whole numbers keep one decimal: 10 and -20 give 10.0,-20.0, while
// 48.8566 keeps all its digits.
TEST_F(StudioViews, APinBecomesTheCoordinatesText)
{
    auto editor = creating();
    EditShowcaseSelectLocationView view(*editor);
    view.picker()->dropPin(geo::Coordinate{10, -20});
    EXPECT_EQ(editor->showcase()->micro.coordinates, std::optional<std::string>("10.0,-20.0"));
    view.picker()->dropPin(geo::Coordinate{48.8566, 2.3522});
    EXPECT_EQ(editor->showcase()->micro.coordinates, std::optional<std::string>("48.8566,2.3522"));
}

TEST_F(StudioViews, PreviewModeTakesTheSampleFloorPlanWithoutAPicker)
{
    auto editor = creating();
    EditShowcasePDFView view(*editor, *engine);
    EXPECT_EQ(view.preview(), nullptr);
    // Set only around the click, so the view has to read it while handling that click, and tests
    // run later in this process don't inherit it.
    qputenv("PELMOX_PREVIEW", "1");
    view.selectButton()->click();
    qunsetenv("PELMOX_PREVIEW");
    drainMainThread();
    EXPECT_FALSE(engine->filePicker().request()) << "no panel asks for a file";
    const QString sample = generatedResource(QStringLiteral("fph.pdf"));
    EXPECT_EQ(editor->pdfFileURL(), std::optional(sample));

    // The sample is the loft's one-page plan, and the preview shows it.
    ASSERT_NE(view.preview(), nullptr);
    EXPECT_EQ(view.preview()->url(), QUrl::fromLocalFile(sample));
    ASSERT_TRUE(waitFor([&] { return view.preview()->pageCount() == 1; }));
    // Loads the sample a second time, apart from the preview, to check the file's own content
    // whatever the widget paints.
    QPdfDocument plan;
    ASSERT_EQ(plan.load(sample), QPdfDocument::Error::None);
    const QImage page = plan.render(0, QSize(842, 595));
    ASSERT_FALSE(page.isNull());
    // Looks at every third pixel both ways, 281 by 199 or 55,919 samples, so the 500 dark ones
    // asked for are just under one percent. A blank page gives none.
    int ink = 0;
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 3)
            ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 500) << "walls, furniture and text are drawn";
}

} // namespace
