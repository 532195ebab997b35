/*
 * Operates the report form and the block confirmation as a user would, with clicks and typed text,
 * and checks what they hand to their callbacks. The interface holds a placeholder modal while a
 * form is open, so a modal that has become null shows that the form closed itself. Choosing a
 * reason brings up the details editor and, for a record with an id, the report button. Finished
 * reports are collected in the fixture instead of being sent.
 */
#include "service/account/OrvInterfacePreview.h"
#include "widgets/moderation/BlockView.h"
#include "widgets/moderation/ReportView.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include "foundation/coding/JsonCoding.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Has no content of its own; it is there so that the interface has a modal which closing can
// remove.
struct ReportedItem : ModalRepresentable {};

class ReportViewTest : public ::testing::Test {
protected:
    ReportViewTest() { engine.setModal(std::make_shared<ReportedItem>()); }

    // Builds a form for a record with the given id and title; passing nullopt for either leaves it
    // out of the record. Each report the form hands over is appended to the fixture's list.
    std::unique_ptr<ReportView> form(std::optional<Uuid> id = Uuid::parse("0D4C3F0E-7A41-4C5B-9A1E-2B7C8D9E0F11"),
                                     std::optional<std::string> title = "Harbour Loft")
    {
        AnyReportable record{ReportSchema{"showcases"}, ReportMetadata{title, {}, {}, {}}, id};
        auto view = std::make_unique<ReportView>(engine, record,
                                                 [this](const Report::Put &r) { reports.push_back(r); });
        view->resize(480, 900);
        view->show();
        QTest::qWait(0); // lays the form out
        return view;
    }

    static QColor accentOf(const KitButton *button)
    {
        // The cast is unchecked, so this may be used only on buttons that carry a VaroButtonStyle.
        return static_cast<const VaroButtonStyle &>(button->buttonStyle()).accent;
    }

    // findChildren returns hidden labels as well, so a text missing from the list is in no label
    // at all, rather than merely out of sight. Button texts are not included.
    QStringList texts(const QWidget &widget) const
    {
        QStringList found;
        for (const QLabel *label : widget.findChildren<QLabel *>())
            found << label->text();
        return found;
    }

    OrvInterfacePreview engine;
    // A reference into the engine, which therefore has to be declared first.
    const ColorSet &colors = engine.colors();
    std::vector<Report::Put> reports;
};

} // namespace

TEST_F(ReportViewTest, OffersTheTenReasonsInOrderAndTheDetailsOnlyOnceOneIsChosen)
{
    // Colours 3 to 6 differ, so a button's colour tells which one it uses.
    ASSERT_EQ((std::set<QRgb>{colors.hierarchyHigh.rgba(), colors.hierarchyMedium.rgba(), colors.hierarchyLow.rgba(),
                              colors.accent.rgba()}
                   .size()),
              4u);
    auto view = form();
    const QStringList shown = texts(*view);
    for (const char *text : {"Report", "Harbour Loft", "Please select a reason."})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(shown.contains(QStringLiteral("Please share any additional information.")));

    const QStringList expected{"Not interested", "Nudity or sexualized content", "Harassment",
                               "Violence",       "Illegal substance use",        "Offensive",
                               "Misinformation", "Copyright infringement",       "Spam",
                               "Other"};
    QStringList titles;
    // Starts below zero, so that a first button at y = 0 would still count as further down.
    int lastY = -1;
    for (ReportCategory category : CaseList<ReportCategory>::all) {
        KitButton *button = view->reasonButton(category);
        titles << button->text();
        const int y = button->mapTo(view.get(), QPoint(0, 0)).y();
        EXPECT_GT(y, lastY) << "listed top to bottom in order";
        lastY = y;
        EXPECT_EQ(accentOf(button), colors.hierarchyMedium);
    }
    EXPECT_EQ(titles, expected);
    // Until a reason is chosen both accessors return null: the editor and the button are not
    // offered yet.
    EXPECT_EQ(view->textEditor(), nullptr);
    EXPECT_EQ(view->reportButton(), nullptr);

    QTest::mouseClick(view->reasonButton(ReportCategory::spam), Qt::LeftButton);
    EXPECT_EQ(view->category(), ReportCategory::spam);
    EXPECT_EQ(accentOf(view->reasonButton(ReportCategory::spam)), colors.accent);
    EXPECT_EQ(accentOf(view->reasonButton(ReportCategory::other)), colors.hierarchyMedium);
    ASSERT_NE(view->textEditor(), nullptr);
    ASSERT_NE(view->reportButton(), nullptr);
    EXPECT_TRUE(texts(*view).contains(QStringLiteral("Please share any additional information.")));
    // The editor's height may vary, but its limits must stay within 180 to 280.
    EXPECT_GE(view->textEditor()->minimumHeight(), 180);
    EXPECT_LE(view->textEditor()->maximumHeight(), 280);

    // Types first and then changes the reason, to show that the text survives the change and that
    // the accent moves to the new button while the old one loses it.
    QTest::keyClicks(view->textEditor(), QStringLiteral("Same photos as another listing."));
    QTest::mouseClick(view->reasonButton(ReportCategory::other), Qt::LeftButton);
    EXPECT_EQ(accentOf(view->reasonButton(ReportCategory::other)), colors.accent);
    EXPECT_EQ(accentOf(view->reasonButton(ReportCategory::spam)), colors.hierarchyMedium);
    EXPECT_EQ(view->additionalInformation(), std::optional<std::string>("Same photos as another listing."));
    EXPECT_EQ(view->findChildren<QPlainTextEdit *>().size(), 1) << "one editor, whatever the reason";
    // Neither choosing a reason nor typing hands anything over; that takes the report button.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReportViewTest, ReportHandsTheFinishedBodyOnceThenCloses)
{
    struct Case {
        std::string typed; // typed and, after "|", deleted again
        std::string expectedBody;
    };
    // An untouched editor and one that was emptied again must give the same body, with an empty
    // string for the additional information.
    const std::vector<Case> cases{
        {"",
         R"({"category":"spam","additionalInformation":"","schema":"showcases","modelID":"0D4C3F0E-7A41-4C5B-9A1E-2B7C8D9E0F11"})"},
        {"gone|",
         R"({"category":"spam","additionalInformation":"","schema":"showcases","modelID":"0D4C3F0E-7A41-4C5B-9A1E-2B7C8D9E0F11"})"},
        {"Stolen photos",
         R"({"category":"spam","additionalInformation":"Stolen photos","schema":"showcases","modelID":"0D4C3F0E-7A41-4C5B-9A1E-2B7C8D9E0F11"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        reports.clear();
        // The previous case closed its form and so cleared the modal; a new one is needed for the
        // null check at the end to mean anything.
        engine.setModal(std::make_shared<ReportedItem>());
        auto view = form();
        QTest::mouseClick(view->reasonButton(ReportCategory::spam), Qt::LeftButton);
        const QString typed = QString::fromStdString(c.typed);
        // Takes the part before the separator: "gone|" types "gone", which is then cleared, while
        // "Stolen photos" has no separator and is typed whole.
        QTest::keyClicks(view->textEditor(), typed.section(QLatin1Char('|'), 0, 0));
        if (typed.contains(QLatin1Char('|')))
            view->textEditor()->clear();
        QTest::mouseClick(view->reportButton(), Qt::LeftButton);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(json_coding::encodeString(reports[0]), c.expectedBody);
        EXPECT_EQ(engine.modal(), nullptr);
    }
}

TEST_F(ReportViewTest, CloseCallsNothingAndARecordWithoutIdentityCannotBeReported)
{
    auto view = form(std::nullopt, std::nullopt);
    // Without a title the subtitle label still exists, but it is empty.
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("subtitle"))->text().isEmpty());
    QTest::mouseClick(view->reasonButton(ReportCategory::violence), Qt::LeftButton);
    EXPECT_NE(view->textEditor(), nullptr);
    // A reason is chosen and the editor is there, yet without an id the report button is not
    // offered.
    EXPECT_EQ(view->reportButton(), nullptr);
    // Called directly, as there is no button to click. It must neither hand over a report nor
    // close the form.
    view->submit();
    EXPECT_TRUE(reports.empty());
    EXPECT_NE(engine.modal(), nullptr);

    QTest::mouseClick(&view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(engine.modal(), nullptr);
    EXPECT_TRUE(reports.empty());
}

// Both ways out of the confirmation tell the caller something: the block button gives true and the
// close button gives false, unlike the report form, where closing calls nothing.
TEST_F(ReportViewTest, BlockConfirmationTellsTheDecision)
{
    for (bool confirm : {true, false}) {
        engine.setModal(std::make_shared<ReportedItem>());
        std::vector<bool> decisions;
        BlockView view(engine, QStringLiteral("Ingrid Holm"), [&](bool d) { decisions.push_back(d); });
        view.resize(480, 400);
        view.show();
        EXPECT_TRUE(texts(view).contains(QStringLiteral("Ingrid Holm")));
        EXPECT_EQ(view.blockButton().text(), QStringLiteral("Block Ingrid Holm"));
        QTest::mouseClick(confirm ? &view.blockButton() : &view.closeButton(), Qt::LeftButton);
        // Comparing the whole list also shows that the decision was told exactly once.
        EXPECT_EQ(decisions, std::vector<bool>{confirm});
        EXPECT_EQ(engine.modal(), nullptr);
    }
}
