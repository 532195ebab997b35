/*
 * Hosts the steps of the showcase editor: a row of tabs, the step's title and one step view at a
 * time. A tab or shortcut calls selectMode(), which only sets the editor's mode; refresh() notices
 * that the mode differs from shownMode_, empties the step layout and has showStep() build the new
 * view. Each step is built anew when entered, so anything that must survive a change of step
 * belongs in the editor. The same refresh() restyles the tabs and shows or hides the spatial
 * adjustments.
 */
#include "features/studio/EditShowcasePanel.h"

#include "features/studio/EditShowcaseGroundPlaneView.h"
#include "features/studio/EditShowcaseMetaView.h"
#include "features/studio/EditShowcasePDFView.h"
#include "features/studio/EditShowcasePhotosView.h"
#include "features/studio/EditShowcasePublishView.h"
#include "features/studio/EditShowcaseSelectLocationView.h"
#include "features/studio/EditShowcaseSpatialView.h"
#include "features/studio/EditShowcaseTourView.h"
#include "features/studio/StudioStyle.h"

#include "session/Engine.h"

#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Mode = ShowcaseEditor::Mode;

constexpr double tabBottomPadding = 6;

// Moves through the steps in a circle. The remainder of a negative number is negative in C++, so
// the count is added before the second remainder: with 7 steps, one back from 0 gives (-1 + 7) % 7
// = 6. A mode's value must equal its place in allModes.
Mode stepped(Mode mode, int by)
{
    const int count = int(ShowcaseEditor::allModes.size());
    return ShowcaseEditor::allModes[std::size_t(((int(mode) + by) % count + count) % count)];
}

// The current tab differs from the rest only in the accent passed here and in the font weight that
// refresh() sets.
VaroButtonStyle tabStyle(QColor accent)
{
    const QColor clear(Qt::transparent);
    return VaroButtonStyle({.accent = accent,
                            .pressedAccent = studio::accentColor(),
                            .backgroundColor = clear,
                            .borderRadius = 3,
                            .cornerRadius = 0,
                            .shadowEnabled = true,
                            .shadowRadius = 6,
                            .shadowOffset = QPointF(0, 3)});
}

} // namespace

EditShowcasePanel::EditShowcasePanel(ShowcaseEditor &editor, Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), editor_(editor), engine_(engine), network_(network), tabRow_(new QScrollArea),
      title_(studio::kernedLabel(QString(), TextStyle::title, FontWeight::light, app_palette::hierarchyLow())),
      shownMode_(editor.mode())
{
    // The row keeps the size its tabs ask for as the current one's weight changes; at the panel's full width every
    // title shows whole, a narrower panel scrolls the row.
    auto *tabs = new QWidget;
    auto *tabLayout = new QHBoxLayout(tabs);
    tabLayout->setSizeConstraint(QLayout::SetFixedSize);
    tabLayout->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
    tabLayout->setSpacing(defaultSpacing);
    for (Mode step : ShowcaseEditor::allModes) {
        // Transparent for now; refresh() gives the tab its real colour and font before the
        // constructor ends.
        auto *tab = new KitButton(tabStyle(Qt::transparent));
        tab->setText(ShowcaseEditor::title(step));
        tab->setLabelPadding(QMarginsF(0, 0, 0, tabBottomPadding));
        connect(tab, &QAbstractButton::clicked, this, [this, step] { selectMode(step); });
        tabs_[std::size_t(step)] = tab;
        tabLayout->addWidget(tab);
    }
    tabRow_->setWidget(tabs);
    tabRow_->setFrameShape(QFrame::NoFrame);
    tabRow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    studio::clearBackground(*tabRow_);

    stepLayout_ = new QVBoxLayout;
    stepLayout_->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    // No side margins, so the tab row runs the full width and scrolls up to the panel's edges; the
    // column below brings its own padding.
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0, layout->contentsMargins().bottom());
    layout->addWidget(tabRow_);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(defaultPadding, 0, defaultPadding, defaultPadding);
    column->addWidget(title_);
    column->addLayout(stepLayout_, 1);
    layout->addLayout(column, 1);

    // Wherever the focus is in the window: mostly in the scene beside the panel.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, nullptr, nullptr, Qt::WindowShortcut);
    // The mode is read when the keys are pressed, so the shortcut goes on from a step chosen by
    // tab.
    connect(next, &QShortcut::activated, this, [this] { selectMode(stepped(editor_.mode(), 1)); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { selectMode(stepped(editor_.mode(), -1)); });

    // The first step has to be built here: refresh() builds one only when the mode changes, and
    // shownMode_ already matches.
    showStep();
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
    tabRow_->setFixedHeight(tabs->sizeHint().height()); // in the tabs' own font, which refresh() sets
}

void EditShowcasePanel::selectMode(Mode step)
{
    // Read before the mode changes, as afterwards the editor's mode is the step being entered.
    const ShowcaseEditor::StepStatus left = editor_.stepStatus(editor_.mode());
    editor_.setMode(step);
    // An unfinished step does not hold the user back; it only raises a notice with what the step
    // reports.
    if (!left.complete)
        engine_.notify(NotificationItem{QStringLiteral("Showcase Studio"),
                                        left.message,
                                        QStringLiteral("PelmoxIcon"),
                                        studio::accentColor(),
                                        NotificationItem::NotificationType::notification,
                                        {}});
}

// Stricter than the ground-plane view's own test, as it also waits until the scene has stopped
// loading. The heading and card therefore stay away until then, not just the controls inside the
// card.
bool EditShowcasePanel::showsSpatialAdjustments() const
{
    const Spatial *spatial = editor_.spatial();
    return editor_.modelData().hasAllFiles() && spatial && !spatial->loading() && spatial->boundingBox();
}

// Builds the view for the editor's mode without a parent; showStep() puts it in the layout, which
// gives it one.
QWidget *EditShowcasePanel::makeStepView()
{
    // It pointed into the previous step's view, which is on its way to deletion; left set,
    // refresh() would touch a deleted widget. Only the spatial step of a new showcase sets it
    // again.
    adjustments_ = nullptr;
    switch (editor_.mode()) {
    case Mode::spatial: {
        if (!editor_.isCreating()) {
            auto *text = studio::kernedLabel(
                tr("Models can only be changed on initial creation and cannot be edited afterward"),
                TextStyle::headline, FontWeight::light, app_palette::hierarchyLow());
            return text;
        }
        auto *view = new QWidget;
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new studio::StudioCard(new EditShowcaseSpatialView(editor_, engine_)));
        // A wrapper around heading and card, so that refresh() can show or hide the two together.
        adjustments_ = new QWidget;
        auto *adjustments = new QVBoxLayout(adjustments_);
        adjustments->setContentsMargins(0, 0, 0, 0);
        adjustments->addWidget(studio::kernedLabel(tr("Spatial Adjustments"), TextStyle::title, FontWeight::light,
                                                   app_palette::hierarchyLow()));
        adjustments->addWidget(new studio::StudioCard(new EditShowcaseGroundPlaneView(editor_)));
        column->addWidget(adjustments_);
        return view;
    }
    case Mode::tour:
        return new studio::StudioCard(new EditShowcaseTourView(editor_));
    case Mode::photos:
        return new studio::StudioCard(new EditShowcasePhotosView(editor_, engine_));
    case Mode::pdf:
        return new studio::StudioCard(new EditShowcasePDFView(editor_, engine_));
    case Mode::metadata:
        return new studio::StudioCard(new EditShowcaseMetaView(editor_, network_));
    case Mode::geospatial:
        return new EditShowcaseSelectLocationView(editor_);
    case Mode::publish:
        return new EditShowcasePublishView(editor_, engine_, network_);
    }
    // Reached only by a value without a case; showStep() uses the result unchecked, so a new mode
    // needs its case above.
    return nullptr;
}

void EditShowcasePanel::showStep()
{
    if (stepView_) {
        // Hidden at once but deleted later, so that a handler still running inside the old view
        // can finish.
        stepView_->hide();
        stepView_->deleteLater();
    }
    // Set together with the view, so that the next refresh() sees no change and does not build the
    // step again.
    shownMode_ = editor_.mode();
    stepView_ = makeStepView();
    // Steps with lists or long forms take the height there is; the others keep theirs.
    const bool fills = shownMode_ == Mode::tour || shownMode_ == Mode::photos || shownMode_ == Mode::metadata;
    stepLayout_->addWidget(stepView_, fills ? 1 : 0);
    // The stretch takes the free height and keeps a short step at the top.
    if (!fills)
        stepLayout_->addStretch(1);
    title_->setText(ShowcaseEditor::title(shownMode_));
}

void EditShowcasePanel::refresh()
{
    if (editor_.mode() != shownMode_) {
        // Also removes the old stretch, which would otherwise share the height with the next step.
        // Only the layout items are deleted here; the view itself is left to showStep().
        while (QLayoutItem *item = stepLayout_->takeAt(0))
            delete item;
        showStep();
        // A margin of half the row's width brings the tab to the middle, as far as the ends of the
        // row allow.
        tabRow_->ensureWidgetVisible(tab(shownMode_), tabRow_->width() / 2, 0);
    }
    // Null in the other steps, and for a showcase whose models can no longer be changed.
    if (adjustments_)
        adjustments_->setVisible(showsSpatialAdjustments());
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // Every tab is restyled, because the former current one must fall back and the plain colour
    // depends on the scheme.
    for (Mode step : ShowcaseEditor::allModes) {
        const bool current = step == editor_.mode();
        KitButton *button = tab(step);
        button->setButtonStyle(
            tabStyle(current ? studio::accentColor() : app_palette::hierarchyLow().resolved(scheme)));
        button->setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard,
                                               current ? FontWeight::medium : FontWeight::light, KerningLevel::narrow));
    }
}

#include "moc_EditShowcasePanel.cpp"
