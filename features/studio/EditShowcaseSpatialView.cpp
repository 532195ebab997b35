/*
 * Offers three buttons for choosing the parts of a model and shows the progress of each copy. A
 * click opens the engine's file picker, whose result goes straight to the editor; refresh() then
 * reads the editor's model data and running imports back into the rows. The import target's
 * numeric value ties everything together, as it indexes both rowSpecs and rows_. showImport()
 * keeps a row's progress box matched to the import now running for it.
 */
#include "features/studio/EditShowcaseSpatialView.h"

#include "features/studio/ModelFileImport.h"
#include "features/studio/StudioStyle.h"

#include "session/Engine.h"

#include "widgets/media/JobRowView.h"

#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"
#include "widgets/FormButtonStyle.h"
#include "widgets/LoadingIndefiniteView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Target = ShowcaseEditor::ImportTarget;

struct RowSpec {
    const char *text;
    const char *symbol;
    OrvFileType::Kind kind;
};

// Indexed by the numeric value of ImportTarget, so the order must match that enum: row i takes its
// label and picker kind from entry i and imports as Target(i).
constexpr RowSpec rowSpecs[] = {
    {"OBJ File", "cube.fill", OrvFileType::Kind::obj},
    {"MTL File", "doc.circle.fill", OrvFileType::Kind::mtl},
    {"Textures Folder", "folder.circle.fill", OrvFileType::Kind::folder},
};

constexpr double rowIconSide = 30;
constexpr int loadingSide = 63; // Fibonacci::xxLarge
const QString chosenSymbol = QStringLiteral("checkmark.circle.fill");

// The return after the switch is reached only by a value outside the three cases. With no default
// label, the compiler can warn when a new target is left out.
bool chosen(const ModelData &data, Target target)
{
    switch (target) {
    case Target::obj:
        return data.obj.has_value();
    case Target::mtl:
        return data.mtl.has_value();
    case Target::texturesFolder:
        return data.texturesFolder.has_value();
    }
    return false;
}

} // namespace

EditShowcaseSpatialView::EditShowcaseSpatialView(ShowcaseEditor &editor, Engine &engine, QWidget *parent)
    : QWidget(parent), editor_(editor), engine_(engine), rowBox_(new QWidget), importsLayout_(new QVBoxLayout),
      loading_(new LoadingIndefiniteView), addModel_(formButton(FormButtonLabel::paddedText, tr("Add Model")))
{
    auto *rowsLayout = new QHBoxLayout(rowBox_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addStretch();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row &row = rows_[i];
        row.button = new KitButton(TeraButtonCellStyle(globalCornerRadius));
        auto *column = new QVBoxLayout(row.button);
        column->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
        row.icon = new QLabel;
        row.text = new QLabel(tr(rowSpecs[i].text));
        row.text->setAlignment(Qt::AlignCenter);
        row.text->setWordWrap(true);
        row.text->setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::medium,
                                                 KerningLevel::narrow));
        column->addWidget(row.icon, 0, Qt::AlignHCenter);
        column->addWidget(row.text);
        // The caption is a separate label inside the button, which has no text of its own, so the
        // name is set for assistive tools.
        row.button->setAccessibleName(row.text->text());
        const auto target = Target(i);
        connect(row.button, &QAbstractButton::clicked, this, [this, target] { pick(target); });
        rowsLayout->addWidget(row.button, 0, Qt::AlignTop);
    }
    rowsLayout->addStretch();
    loading_->setFixedSize(loadingSide, loadingSide);
    loading_->setAnimate(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowBox_);
    importsLayout_->setSpacing(defaultSpacing);
    layout->addLayout(importsLayout_);
    layout->addWidget(loading_, 0, Qt::AlignCenter);
    layout->addWidget(addModel_, 0, Qt::AlignHCenter);
    connect(addModel_, &QAbstractButton::clicked, &editor_, &ShowcaseEditor::addModelToScene);
    // This context limits Escape to times when the focus is in this view or one of its children,
    // leaving the key free elsewhere in the window.
    auto *cancelAll = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr,
                                    Qt::WidgetWithChildrenShortcut);
    // shownImport turns null when its import is destroyed, so rows without a live copy are
    // skipped. rows_ has a fixed size, so a refresh during the loop changes entries but does not
    // move them.
    connect(cancelAll, &QShortcut::activated, this, [this] {
        for (const Row &row : rows_)
            if (row.shownImport)
                row.shownImport->cancel();
    });

    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

// Worked out from the editor's data rather than read from the icon, and used by refresh() too, so
// both follow one rule.
QString EditShowcaseSpatialView::rowSymbol(Target target) const
{
    return chosen(editor_.modelData(), target) ? chosenSymbol
                                               : QString::fromLatin1(rowSpecs[std::size_t(target)].symbol);
}

void EditShowcaseSpatialView::pick(Target target)
{
    // The callback depends on the editor alone, so files picked after this view is gone are still
    // imported. The target is captured because the picked URLs do not say which row asked for
    // them.
    QPointer<ShowcaseEditor> editor(&editor_);
    engine_.setFilePicker(FilePickerEvent::showFilePicker(OrvFileType(rowSpecs[std::size_t(target)].kind), std::nullopt,
                                                          [editor, target](const QList<QUrl> &urls) {
                                                              if (editor)
                                                                  editor->importModelFile(urls, target);
                                                          }));
}

void EditShowcaseSpatialView::refresh()
{
    const Spatial *spatial = editor_.spatial();
    // Without a scene nothing counts as loading, so the rows are shown. Progress boxes sit outside
    // rowBox_ and stay visible while the rows are hidden.
    const bool loading = spatial && spatial->loading();
    rowBox_->setVisible(!loading);
    loading_->setVisible(loading);
    addModel_->setVisible(editor_.canAddModel());
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto target = Target(i);
        // A row that already has its file is toned down, which leaves the ones still to be chosen
        // standing out.
        const QColor color = (chosen(editor_.modelData(), target) ? app_palette::hierarchyLow()
                                                                  : app_palette::hierarchyHigh())
                                 .resolved(scheme);
        studio::showSymbol(*rows_[i].icon, rowSymbol(target), rowIconSide, color);
        studio::setTextColor(*rows_[i].text, color);
        ModelFileImport *running = editor_.runningImport(target);
        // Only the row whose own copy is running is blocked; the other two can still be used, so
        // up to three copies may run side by side.
        rows_[i].button->setEnabled(running == nullptr);
        showImport(rows_[i], running);
    }
}

void EditShowcaseSpatialView::showImport(Row &row, ModelFileImport *running)
{
    // Keeping the box for an unchanged import avoids rebuilding it on each refresh. The second
    // half covers an import that was destroyed: shownImport has become null and equals a null
    // running, yet its box is still there and has to be removed.
    if (row.shownImport == running && (running || !row.importBox))
        return;
    delete row.importBox;
    row.importBox = nullptr;
    // Both widgets were children of the box and went with it, so importRow() and cancelButton()
    // must return null from here on.
    row.progress = nullptr;
    row.cancel = nullptr;
    row.shownImport = running;
    if (!running)
        return;
    row.importBox = new QWidget;
    auto *line = new QHBoxLayout(row.importBox);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(defaultSpacing);
    row.progress = new JobRowView(*running, JobRowSettings::upload());
    row.cancel = formButton(FormButtonLabel::paddedText, tr("Cancel"));
    // The import is the receiver, so the connection ends by itself when the import is destroyed.
    connect(row.cancel, &QAbstractButton::clicked, running, &ModelFileImport::cancel);
    line->addWidget(row.progress, 1);
    line->addWidget(row.cancel, 0, Qt::AlignBottom);
    // Boxes are appended as copies start, so their order can differ from that of the file buttons.
    importsLayout_->addWidget(row.importBox);
}

#include "moc_EditShowcaseSpatialView.cpp"
