/*
 * Edits a loaded business record through its loader. The controls are filled from the record and
 * write back through edit(), which replaces the loader's value with a changed copy. Each change
 * reported by the loader runs refresh(), which chooses between form, failure and skeleton and
 * leaves an existing form alone, so typing does not rebuild it. A new picture is uploaded as soon
 * as it is picked, and its URL joins the record; save() posts the record as it stands and is held
 * back during the upload.
 */
#include "features/business/EditBusinessView.h"

#include "features/business/BusinessLook.h"
#include "features/business/PictureUpload.h"

#include "session/CoordinateString.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/media/MediaSelectionMenu.h"
#include "platform/image/RemoteImage.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "widgets/FormBindings.h"
#include "widgets/FormButtonStyle.h"
#include "widgets/SelectLocationView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace business_look;

namespace {

constexpr int editPictureSide = 60;
constexpr int mapMinimumHeight = 380;
constexpr int editorMinimumHeight = 160;

// Converts the text and keeps absent distinct from empty.
std::optional<QString> qtText(const std::optional<std::string> &text)
{
    return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

} // namespace

EditBusinessView::EditBusinessView(engine::Loader<Business::Personal> loader, Network &network, Engine &engine,
                                   QWidget *parent)
    : RecordViewBase(parent), loader_(std::move(loader)), network_(network), engine_(engine)
{
    layout()->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    connect(loader_.get(), &NetworkLoaderBase::changed, this, &EditBusinessView::refresh);
    // The form is made anew in a new colour scheme; what it shows lives in the record.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, [this] {
        // While form_ is set, refresh() returns without building, so the pointer is dropped first.
        form_ = nullptr;
        refresh();
    });
    // The loader may already hold a record or a failure, for which no further change would be
    // reported.
    refresh();
}

// Lowers the case and turns each space into a hyphen; other characters stay as they are. "Halden
// Lofts" ends in /business/halden-lofts.
QString EditBusinessView::shareAddress(const QString &displayName)
{
    return QLatin1String(shareHost) + QStringLiteral("/business/") + displayName.toLower().replace(u' ', u'-');
}

void EditBusinessView::refresh()
{
    // The form is built once, on the first record: its own edits come back through the loader.
    if (loader_->value()) {
        // The map reports the stored position while the form is being built.
        if (!form_ && !building_) {
            // The map's report goes through edit() to the loader and can bring control back here
            // before form_ is assigned. The flag keeps that nested call from starting a second
            // form.
            building_ = true;
            form_ = makeForm();
            building_ = false;
            showContent(form_);
        }
        // A record takes precedence over a failure, so the form is not replaced by an error while
        // there is a value to edit.
        return;
    }
    // Without a record the form is forgotten, and the next record gets a new one. The skeleton is
    // put up only if it is not already showing, so repeated changes do not replace it.
    form_ = nullptr;
    if (loader_->failure())
        showFailure([loader = std::weak_ptr(loader_)] {
            // The retry action holds the loader weakly: it does not keep it alive, and does
            // nothing once it is gone.
            if (auto alive = loader.lock())
                alive->load(false);
        });
    else if (state() != State::skeleton || !current())
        showSkeleton(new QWidget, false);
}

// Does nothing while no record is loaded. Otherwise it changes a copy and sets it whole, so fields
// that the change does not touch keep their values.
void EditBusinessView::edit(const std::function<void(Business::Micro &)> &change)
{
    if (!loader_->value())
        return;
    Business::Personal record = *loader_->value();
    change(record.micro);
    loader_->setValue(std::move(record));
}

// Needs a loaded record, as it reads the value unchecked; refresh() calls it only after testing
// for one.
QWidget *EditBusinessView::makeForm()
{
    const Business::Micro &micro = loader_->value()->micro;

    // Picture and names.
    picture_ = circlePicture(micro.profilePicURL, editPictureSide,
                             symbol(QStringLiteral("building.2.crop.circle.fill"), editPictureSide));
    auto *pictureLabel = new QWidget;
    auto *pictureLayout = new QVBoxLayout(pictureLabel);
    pictureLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    pictureLayout->addWidget(picture_);
    pictureButton_ = new MediaSelectionMenu([this](MediaSelectionCompletionType) { choosePicture(); }, pictureLabel);
    pictureButton_->setToolTip(tr("Change the business's picture"));

    displayName_ = lineField(tr("display name"), TextStyle::title, FontWeight::regular, app_palette::hierarchyHigh());
    legalName_ = lineField(tr("legal name"), TextStyle::headline, FontWeight::light, app_palette::hierarchyHigh());
    // While the website is empty, its placeholder shows the page's share address, made from the
    // display name.
    website_ = lineField(shareAddress(QString::fromStdString(micro.displayName)), TextStyle::body, FontWeight::regular,
                         app_palette::hierarchyLow());
    // Bound after website_ is made, because the setter also updates that field's placeholder to
    // follow the name being typed.
    bindLineEdit(*displayName_, {[this] { return QString::fromStdString(loader_->value()->micro.displayName); },
                                 [this](const QString &text) {
                                     edit([&](Business::Micro &m) { m.displayName = text.toStdString(); });
                                     website_->setPlaceholderText(shareAddress(text));
                                 }});
    // Takes a pointer to the member, so one builder serves both the legal name and the website. An
    // absent text clears the member.
    auto optionalField = [this](std::optional<std::string> Business::Micro::*member) {
        return Binding<std::optional<QString>>{[this, member] { return qtText(loader_->value()->micro.*member); },
                                               [this, member](const std::optional<QString> &text) {
                                                   edit([&](Business::Micro &m) {
                                                       m.*member = text
                                                                       ? std::optional<std::string>(text->toStdString())
                                                                       : std::nullopt;
                                                   });
                                               }};
    };
    bindLineEdit(*legalName_, bindingWithDefault(optionalField(&Business::Micro::legalName), QString()));
    bindLineEdit(*website_, bindingWithDefault(optionalField(&Business::Micro::websiteURL), QString()));
    auto *fields = new QVBoxLayout;
    fields->setSpacing(0);
    fields->addWidget(displayName_);
    fields->addWidget(legalName_);
    fields->addWidget(website_);
    auto *top = new QHBoxLayout;
    top->addWidget(pictureButton_, 0, Qt::AlignTop);
    top->addLayout(fields, 1);

    // Description: an absent one shows an empty editor and stays absent until typed in.
    description_ = new QPlainTextEdit(QString::fromStdString(micro.description.value_or(std::string())));
    styleEditor(*description_, app_palette::hierarchyMedium());
    description_->setMinimumHeight(editorMinimumHeight);
    // Only the bar is hidden; a long text still scrolls with the wheel and the cursor.
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Connected after the constructor has set the text, so showing the record does not count as an
    // edit. Once typed in, the description stays present, as an empty string when cleared.
    connect(description_, &QPlainTextEdit::textChanged, this,
            [this] { edit([&](Business::Micro &m) { m.description = description_->toPlainText().toStdString(); }); });
    auto *descriptionBox = new BlurView;
    auto *descriptionLayout = new QVBoxLayout(descriptionBox);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->addWidget(description_);
    ClipEffect::apply(*descriptionBox, globalSmallCornerRadius);
    auto *descriptionStack = new QVBoxLayout;
    descriptionStack->addWidget(
        text(tr("description"), kerned(TextStyle::body, FontWeight::light), app_palette::hierarchyLow()));
    descriptionStack->addWidget(descriptionBox);

    // The map starts on the stored position when it reads as one; each pick replaces it.
    location_ = new SelectLocationView(
        positionOf(micro.coordinates),
        [this](const geo::Coordinate &picked) {
            edit([&](Business::Micro &m) { m.coordinates = coordinateString(picked); });
        },
        engine_);
    location_->setMinimumHeight(mapMinimumHeight);

    auto *card = new Card;
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    cardLayout->addLayout(top);
    cardLayout->addLayout(descriptionStack);
    cardLayout->addWidget(location_);

    save_ = formButton(FormButtonLabel::centredIconAndText, tr("Save Business"));
    save_->setFont(kerned(TextStyle::title3, FontWeight::regular));
    // Uses the platform's own key for saving, and the tooltip below spells it the way the platform
    // does.
    save_->setShortcut(QKeySequence::Save);
    save_->setToolTip(
        tr("Save Business (%1)").arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));
    connect(save_, &KitButton::clicked, this, &EditBusinessView::save);

    auto *column = new QWidget;
    column->setMaximumWidth(int(globalColumnWidth));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, int(globalPageTopPadding), 0, 0);
    columnLayout->addWidget(card);
    columnLayout->addWidget(save_);
    columnLayout->addStretch(1);

    auto *content = new QWidget;
    auto *centred = new QHBoxLayout(content);
    centred->addStretch(1);
    // The column gets nearly all the width until its maximum; beyond that the stretches on both
    // sides centre it.
    centred->addWidget(column, int(globalColumnWidth));
    centred->addStretch(1);
    return business_look::scrollArea(content);
}

void EditBusinessView::choosePicture()
{
    picture_upload::pick(engine_, std::nullopt, *this, [this](QImage picked) {
        // Set before the upload starts, so the record cannot be saved with the old picture in the
        // meantime.
        setUploading(true);
        picture_upload::upload(
            network_, picked,
            {MediaType::imageUpload, picture_upload::newFileName(), QStringLiteral("upload business profile picture")},
            *this, [this](picture_upload::Outcome outcome) {
                // Cleared before the outcome is looked at, so saving becomes possible again after
                // a failure too.
                setUploading(false);
                if (outcome.url) {
                    // The record changes only once a URL has come back, so a failed upload leaves
                    // the earlier picture in place.
                    edit([&](Business::Micro &m) { m.profilePicURL = outcome.url->toStdString(); });
                    consoleLine(QStringLiteral("SET MICRO"));
                    // The existing form is not rebuilt when the record changes, so the shown
                    // picture has to be updated by hand.
                    if (picture_)
                        picture_->setUrl(QUrl(*outcome.url));
                    return;
                }
                // A picture that could not be encoded raises no notice here, since this one speaks
                // of a networking error.
                if (!outcome.encodingFailed)
                    engine_.notify({QStringLiteral("Networking Error"),
                                    QStringLiteral("Could not upload profile picture"),
                                    QStringLiteral("exclamationmark.triangle.fill"),
                                    QColor(Qt::yellow),
                                    NotificationItem::NotificationType::error,
                                    {}});
            });
    });
}

void EditBusinessView::setUploading(bool uploading)
{
    uploading_ = uploading;
    // There may be no form yet, hence the test. The flag is kept as well because a button made
    // during an upload starts without this state; save() checks the flag itself.
    if (save_)
        save_->setEnabled(!uploading);
}

void EditBusinessView::save()
{
    // A picture still uploading would be left out of the saved record.
    if (uploading_ || !loader_->value())
        return;
    // Posts the whole record, including every edit made up to this moment, and leaves the form
    // open.
    network_.postBusiness(*loader_->value());
}

#include "moc_EditBusinessView.cpp"
