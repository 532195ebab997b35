/*
 * Edits the descriptive fields of a showcase record in a scrolling form. Every control writes
 * through edit(), which copies the editor's record, changes the copy and hands it back whole;
 * refresh() goes the other way and fills the controls from the record. Title, website and
 * description are stored with each keystroke, while the building facts wait until editing
 * finishes, because their text has to pass storeFact() first. Since both directions touch the same
 * controls, refresh() writes text only where it differs and skips a fact field that has the focus.
 */
#include "features/studio/EditShowcaseMetaView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"

#include "session/Network.h"

#include "ui-kit/ClipEffect.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/TemplateArt.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/VaroTextFieldStyle.h"
#include "widgets/BusinessCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Fact = EditShowcaseMetaView::Fact;

// What one building fact needs on the form. The label also names the field for accessibility, and
// the example is its placeholder.
struct FactRow {
    Fact fact;
    const char *label;
    const char *art;
    const char *example;
};

// The rows' order sets the order on the form; the fields themselves are stored by enum value, so
// rows can be moved freely.
constexpr FactRow factRows[] = {
    {Fact::beds, "Bedrooms", "bed-white", "example: 4"},
    {Fact::baths, "Bathrooms", "toilet-white", "example: 2.5"},
    {Fact::sqft, "Square Feet", "ruler-white", "example: 2600"},
    {Fact::floors, "Floors", "stairs-white", "example: 3"},
    {Fact::garages, "Garages", "garage-white", "example: 3"},
};

constexpr double smallCornerRadius = 7; // globalSmallCornerRadius

// Returns the member behind a fact that may have decimals, or null for the whole-number ones.
// Together with wholeField() it must cover each Fact exactly once: callers try this one first and
// then use the other's result without a null check.
std::optional<double> *decimalField(Fact fact, Showcase::Micro &micro)
{
    switch (fact) {
    case Fact::baths:
        return &micro.baths;
    case Fact::sqft:
        return &micro.sqft;
    case Fact::floors:
        return &micro.floors;
    default:
        return nullptr;
    }
}

std::optional<std::int64_t> *wholeField(Fact fact, Showcase::Micro &micro)
{
    switch (fact) {
    case Fact::beds:
        return &micro.beds;
    case Fact::garages:
        return &micro.garages;
    default:
        return nullptr;
    }
}

// The callback keeps references to the field and the colour, so the colour passed in must outlive
// the field; a temporary would be gone after this call.
void styleField(QLineEdit &field, TextStyle style, FontWeight weight, const DynamicColor &color)
{
    studio::followScheme(&field, [&field, style, weight, &color](ColorScheme scheme) {
        VaroTextFieldStyle{style, weight, color.resolved(scheme)}.apply(field);
    });
}

} // namespace

QString EditShowcaseMetaView::factText(Fact fact, const Showcase::Micro &micro)
{
    // The lookup helpers take a mutable record, so they are given a copy and the caller's stays
    // const.
    Showcase::Micro copy = micro;
    // The shortest form that reads back as the same number, in the user's locale: 2.5 shows as
    // "2.5", or "2,5" where the comma is the decimal sign. An unset fact gives an empty text.
    if (const auto *decimal = decimalField(fact, copy))
        return *decimal ? QLocale().toString(**decimal, 'g', QLocale::FloatingPointShortest) : QString();
    const auto *whole = wholeField(fact, copy);
    return *whole ? QLocale().toString(qlonglong(**whole)) : QString();
}

// Returns false for text that cannot be stored and then leaves micro untouched, as every check
// comes before the write it guards. Blank text is valid and clears the fact.
bool EditShowcaseMetaView::storeFact(Fact fact, const QString &text, Showcase::Micro &micro)
{
    // Blank and unreadable text both end up without a value here; the next check tells them apart,
    // so that a typing error does not erase a stored fact.
    const std::optional<double> value = text.trimmed().isEmpty() ? std::nullopt : studio::localeNumber(text);
    if (!text.trimmed().isEmpty() && !value)
        return false;
    if (auto *decimal = decimalField(fact, micro)) {
        *decimal = value;
        return true;
    }
    auto *whole = wholeField(fact, micro);
    // For bedrooms 2.5 is refused, since its whole part 2 differs from it, while 4.0 passes and is
    // stored as 4. The bound keeps the cast below well inside the 64-bit range and within the
    // numbers a double holds exactly.
    if (value && (std::trunc(*value) != *value || std::abs(*value) > 1e15))
        return false;
    *whole = value ? std::optional<std::int64_t>(std::int64_t(*value)) : std::nullopt;
    return true;
}

EditShowcaseMetaView::EditShowcaseMetaView(ShowcaseEditor &editor, Network &network, QWidget *parent)
    : QWidget(parent), editor_(editor), network_(network), content_(new QWidget), title_(new QLineEdit),
      required_(new QLabel(tr("* required"))), website_(new QLineEdit), description_(new QPlainTextEdit),
      owner_(new KitButton(TeraButtonCellStyle(smallCornerRadius)))
{
    // The whole form sits in content_, so refresh() can hide it in one step while there is no
    // record.
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        studio::kernedLabel(tr("Information"), TextStyle::headline, FontWeight::light, app_palette::hierarchyLow()));
    title_->setPlaceholderText(tr("Showcase Title"));
    title_->setAccessibleName(title_->placeholderText());
    styleField(*title_, TextStyle::title, FontWeight::semibold, app_palette::hierarchyHigh());
    column->addWidget(title_);
    required_->setFont(
        typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    // A copy, so that the half transparency stays with this label.
    QColor red = palette::dreamRed();
    red.setAlphaF(0.5f);
    studio::setTextColor(*required_, red);
    column->addWidget(required_);
    website_->setPlaceholderText(tr("Showcase Website URL"));
    website_->setAccessibleName(website_->placeholderText());
    styleField(*website_, TextStyle::body, FontWeight::light, app_palette::hierarchyLow());
    column->addWidget(website_);
    column->addSpacing(defaultPadding);

    column->addWidget(
        studio::kernedLabel(tr("Description"), TextStyle::body, FontWeight::thin, app_palette::hierarchyLow()));
    description_->setMinimumHeight(descriptionMinHeight);
    description_->setMaximumHeight(descriptionMaxHeight);
    description_->setAccessibleName(tr("Description"));
    description_->setFrameShape(QFrame::NoFrame);
    ClipEffect::apply(*description_, smallCornerRadius);
    studio::followScheme(description_, [this](ColorScheme scheme) {
        // Starts from the editor's current palette so that the other colour roles are kept.
        QPalette palette = description_->palette();
        palette.setColor(QPalette::Base, app_palette::bgOff().resolved(scheme));
        palette.setColor(QPalette::Text, app_palette::hierarchyLow().resolved(scheme));
        description_->setPalette(palette);
    });
    column->addWidget(description_);
    column->addSpacing(defaultPadding);
    column->addWidget(studio::kernedLabel(tr("Building Information"), TextStyle::body, FontWeight::thin,
                                          app_palette::hierarchyLow()));

    auto *building = new QHBoxLayout;
    auto *factsColumn = new QVBoxLayout;
    for (const FactRow &row : factRows) {
        auto *header = new QHBoxLayout;
        auto *icon = new QLabel;
        icon->setFixedSize(int(studio::editorIconSize), int(studio::editorIconSize));
        // Drawn again for each scheme, as the colour is part of the pixmap; the device pixel ratio
        // is passed along for dense screens.
        studio::followScheme(icon, [icon, art = QString::fromLatin1(row.art)](ColorScheme scheme) {
            icon->setPixmap(QPixmap::fromImage(
                template_art::image(art, QSizeF(studio::editorIconSize, studio::editorIconSize),
                                    icon->devicePixelRatioF(), app_palette::hierarchyLow().resolved(scheme))));
        });
        header->addWidget(icon);
        header->addWidget(
            studio::kernedLabel(tr(row.label), TextStyle::title3, FontWeight::regular, app_palette::hierarchyLow()));
        header->addStretch();
        factsColumn->addLayout(header);
        auto *field = new QLineEdit;
        field->setPlaceholderText(tr(row.example));
        field->setAccessibleName(tr(row.label));
        styleField(*field, TextStyle::title, FontWeight::regular, app_palette::hierarchyMedium());
        const Fact fact = row.fact;
        // Runs on Return or when the field loses the focus.
        connect(field, &QLineEdit::editingFinished, this, [this, field, fact] {
            if (!editor_.showcase())
                return;
            // Works on a copy, so a refused entry leaves the record as it was.
            Showcase::Micro micro = editor_.showcase()->micro;
            if (storeFact(fact, field->text(), micro))
                edit([&micro](Showcase::Micro &stored) { stored = micro; });
            // Shows what is stored now: an accepted entry in its normal form, a refused one
            // replaced by the earlier value.
            field->setText(factText(fact, editor_.showcase()->micro));
        });
        // Indexed by enum value, the way factField() and refresh() look it up; the array's size of
        // five has to follow the enum.
        facts_[std::size_t(fact)] = field;
        factsColumn->addWidget(field);
    }
    building->addLayout(factsColumn);
    building->addStretch();
    ownerLayout_ = new QVBoxLayout(owner_);
    ownerLayout_->setContentsMargins(6, 6, 6, 6);
    owner_->setAccessibleName(tr("Owner"));
    building->addWidget(owner_, 0, Qt::AlignTop);
    column->addLayout(building);
    column->addStretch();

    // textEdited reports only the user's typing, so the setText() calls in refresh() do not come
    // back as edits.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit([&text](Showcase::Micro &micro) { micro.title = text.toStdString(); });
    });
    connect(website_, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit([&text](Showcase::Micro &micro) {
            // An emptied field is stored as no website, not as an empty string; refresh() shows
            // both alike.
            micro.websiteURL = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
        });
    });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = description_->toPlainText().toStdString();
        if (editor_.showcase() && editor_.showcase()->micro.description.value_or(" ") != text)
            edit([&text](Showcase::Micro &micro) { micro.description = text; });
    });
    connect(owner_, &QAbstractButton::clicked, this, &EditShowcaseMetaView::toggleOwners);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content_);
    studio::clearBackground(*scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

// Does nothing without a record. The change is made on a copy and reaches the editor only through
// setShowcase(), so the callback must not expect the editor to show it yet.
void EditShowcaseMetaView::edit(const std::function<void(Showcase::Micro &)> &change)
{
    if (!editor_.showcase())
        return;
    Showcase::Global record = *editor_.showcase();
    change(record.micro);
    editor_.setShowcase(std::move(record));
}

void EditShowcaseMetaView::toggleOwners()
{
    if (popover_) {
        popover_->close();
        return;
    }
    popover_ = new QWidget(this, Qt::Popup);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    auto *list = new QVBoxLayout(popover_);
    // With no user or no teams the list has no choices.
    if (const User::Personal *user = network_.personal(); user && user->businessTeams)
        for (const auto &membership : *user->businessTeams) {
            auto *choice = new KitButton(TeraButtonCellStyle(smallCornerRadius));
            auto *cell = new QVBoxLayout(choice);
            cell->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
            cell->addWidget(new BusinessCellView(membership.global.business));
            // The handler holds its own copy of the business, so a click does not depend on the
            // user's team list still being the same.
            connect(choice, &QAbstractButton::clicked, this, [this, business = membership.global.business] {
                edit([&business](Showcase::Micro &micro) { micro.business = business; });
                if (popover_)
                    popover_->close();
            });
            list->addWidget(choice);
        }
    popover_->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, here at the button's
    // lower left corner.
    popover_->move(owner_->mapToGlobal(QPoint(0, owner_->height())));
    popover_->show();
}

void EditShowcaseMetaView::refresh()
{
    const auto &record = editor_.showcase();
    content_->setVisible(record.has_value());
    if (!record)
        return;
    const Showcase::Micro &micro = record->micro;
    // Typing has already stored this text, so it is equal then and left alone; setting it again
    // would send the cursor to the end.
    if (title_->text() != QString::fromStdString(micro.title))
        title_->setText(QString::fromStdString(micro.title));
    required_->setVisible(micro.title.empty());
    if (website_->text() != QString::fromStdString(micro.websiteURL.value_or("")))
        website_->setText(QString::fromStdString(micro.websiteURL.value_or("")));
    const QString description = QString::fromStdString(micro.description.value_or(" "));
    // Setting the text resets the cursor and the undo history, hence only on a difference.
    if (description_->toPlainText() != description)
        description_->setPlainText(description);
    // A focused field may hold an entry that is not stored yet, and writing to it would lose that
    // entry.
    for (const FactRow &row : factRows)
        if (QLineEdit *field = facts_[std::size_t(row.fact)]; !field->hasFocus())
            field->setText(factText(row.fact, micro));
    refreshOwner();
}

// Needs a record, which refresh() has checked. The cell is replaced only when the business or the
// colour scheme has changed, so ordinary typing in the form does not rebuild it.
void EditShowcaseMetaView::refreshOwner()
{
    const Business::Micro &business = editor_.showcase()->micro.business;
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    if (shownOwner_ && *shownOwner_ == business && ownerScheme_ == scheme)
        return;
    shownOwner_ = business;
    ownerScheme_ = scheme;
    while (QLayoutItem *item = ownerLayout_->takeAt(0)) {
        // Taking an item out of a layout leaves its widget alive, so both are deleted, the widget
        // first because it is reached through the item.
        delete item->widget();
        delete item;
    }
    ownerLayout_->addWidget(new BusinessCellView(business));
}

#include "moc_EditShowcaseMetaView.cpp"
