/*
 * Builds the form for a new sky as a view of the creator's record. Typed text, menu choices,
 * pictures and snapshots go into the record through the creator's modify, and its signals lead
 * back to refresh, which sets the texts, marks and buttons from the record. The owner row follows
 * the network in the same way through refreshOwners. Creation runs from confirm through a toast to
 * the upload, whose callback may come after the page is gone and so tests guarded pointers before
 * using the page or the scene.
 */
#include "features/editing/SkyboxUploadPage.h"

#include "features/editing/AssetCreator.h"
#include "features/editing/EditingStyle.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "widgets/FormButtonStyle.h"

#include "platform/asset/ImageFile.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Typography.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using E = SpatialEventBridge;

constexpr double ownerPictureSide = 39;
constexpr int ownerOptionHeight = 40;

QLabel *styledLabel(const QString &text, TextStyle style, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(typography::kernedFont(style, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    setTextColour(*label, colour);
    return label;
}

// The caller fills the menu, and refresh sets the button's text to the current choice. With
// InstantPopup a press opens the menu at once, as the button has no action of its own.
QToolButton *menuButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setFont(
        typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    button->setMenu(new QMenu(button));
    return button;
}

// Serves both ways a pick can fail: the reading throws, or it yields a null picture.
NotificationItem unreadablePicture()
{
    NotificationItem item;
    item.headline = QStringLiteral("Picture Error");
    item.message = QStringLiteral("The chosen file is not a picture that can be read.");
    item.iconImage = QStringLiteral("exclamationmark.triangle.fill");
    item.accentColor = palette::dreamRed();
    item.notificationType = NotificationItem::NotificationType::error;
    return item;
}

NotificationItem createdNotice()
{
    NotificationItem item;
    item.headline = QStringLiteral("Skybox created successfully");
    item.message = QStringLiteral("Your skybox is now live on Pelmox.  Please note we may need to approve it before it "
                                  "appears publicly.");
    item.iconImage = QStringLiteral("checkmark.circle");
    item.accentColor = palette::dreamGreen();
    item.notificationType = NotificationItem::NotificationType::notification;
    return item;
}

// Crops the picture to a rounded square without distorting it. The picture must not be null;
// refresh checks that first.
QImage rounded(const QImage &image, int side)
{
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the corners outside the clip
    // are left untouched.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), globalCornerRadius, globalCornerRadius);
    painter.setClipPath(clip);
    // The shorter side is fitted and the longer one overflows evenly: 1600 by 900 for a side of
    // 120 becomes 213 by 120, drawn from x = -46, and the clip cuts off both ends.
    const QSize covered = image.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRect(QPoint((side - covered.width()) / 2, (side - covered.height()) / 2), covered), image);
    return square;
}

} // namespace

SkyboxUploadPage::SkyboxUploadPage(AssetCreator &creator, Spatial &spatial, Engine &engine, Network &network,
                                   std::function<void()> created, QWidget *parent)
    : QWidget(parent), creator_(creator), spatial_(spatial), engine_(engine), network_(network),
      created_(std::move(created))
{
    const ColorScheme colours = shownScheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(pagePadding, 0, pagePadding, int(bottomPadding));
    column->addWidget(
        styledLabel(tr("Create a skybox"), TextStyle::title, app_palette::hierarchyLow().resolved(colours), this));

    backgroundPicker_ = formButton(FormButtonLabel::centredIconAndText, tr("Upload Skybox"),
                                   QStringLiteral("arrow.up.circle.fill"), this);
    connect(backgroundPicker_, &KitButton::clicked, this, [this] { pick(Slot::background); });
    column->addWidget(backgroundPicker_);
    lightingPicker_ = formButton(FormButtonLabel::centredIconAndText, tr("Add Separate Lighting Environment"),
                                 QStringLiteral("arrow.up.circle.fill"), this);
    connect(lightingPicker_, &KitButton::clicked, this, [this] { pick(Slot::lighting); });
    column->addWidget(lightingPicker_);

    auto *panel = new QWidget(this);
    // The style sheet in applyScheme selects the panel by this name, so the two must change
    // together.
    panel->setObjectName(QStringLiteral("skyboxFormPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel_ = panel;
    auto *form = new QVBoxLayout(panel);
    form->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);

    title_ = new QLineEdit(panel);
    title_->setPlaceholderText(tr("Title"));
    title_->setFrame(false);
    title_->setFont(typography::weightedSystemFont(TextStyle::title, FontDesign::standard, FontWeight::regular));
    // textEdited reports only the user's typing, not setText, so refresh can write the title back
    // without starting a loop.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The text is captured by reference, which relies on modify running the change before it
        // returns.
        creator_.modify(
            [&text](AssetCreator::SkyboxUploadData &record) { record.data.micro.title = text.toStdString(); });
    });
    form->addWidget(title_);

    const QColor low = app_palette::hierarchyLow().resolved(colours);
    auto *categoryRow = new QHBoxLayout;
    categoryRow->addWidget(styledLabel(tr("Category: "), TextStyle::title3, low, panel));
    category_ = menuButton(panel);
    // Each action keeps its own copy of the category, as it is triggered long after the loop has
    // ended.
    for (const SkyboxCategory category : CaseList<SkyboxCategory>::all)
        category_->menu()->addAction(shownText(title(category)), this, [this, category] {
            creator_.modify(
                [category](AssetCreator::SkyboxUploadData &record) { record.data.micro.category = category; });
        });
    categoryRow->addWidget(category_);
    categoryRow->addStretch(1);
    form->addLayout(categoryRow);

    auto *visibilityRow = new QHBoxLayout;
    visibilityRow->addWidget(styledLabel(tr("Visibility: "), TextStyle::title3, low, panel));
    visibility_ = menuButton(panel);
    for (const bool published : {true, false})
        visibility_->menu()->addAction(published ? tr("Public") : tr("Private"), this, [this, published] {
            creator_.modify(
                [published](AssetCreator::SkyboxUploadData &record) { record.data.micro.published = published; });
        });
    visibilityRow->addWidget(visibility_);
    visibilityRow->addStretch(1);
    form->addLayout(visibilityRow);

    ownerRow_ = new QWidget(panel);
    auto *ownerLayout = new QHBoxLayout(ownerRow_);
    ownerLayout->setContentsMargins(0, 0, 0, 0);
    ownerPicture_ = new imaging::RemoteImage(ownerRow_);
    ownerPicture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    ownerPicture_->setFixedSize(int(ownerPictureSide), int(ownerPictureSide));
    // Half the side as the radius makes the picture a circle.
    ownerPicture_->setCornerRadius(ownerPictureSide / 2);
    ownerLayout->addWidget(ownerPicture_);
    owner_ = new QComboBox(ownerRow_);
    ownerLayout->addWidget(owner_, 1);
    // activated reports only a choice made by the user, so filling the box in refreshOwners does
    // not switch the business.
    connect(owner_, &QComboBox::activated, this, [this](int index) {
        // The teams are looked up again at the moment of the choice, so an entry whose team has
        // since gone matches nothing. The list is a copy, which keeps the loop valid should
        // switching the business replace the network's record.
        const auto teams = network_.personal() ? network_.personal()->businessTeams : std::nullopt;
        const QString id = owner_->itemData(index).toString();
        for (const BusinessTeamMember::Personal &team : teams.value_or(std::vector<BusinessTeamMember::Personal>{}))
            if (team.global.business.id && QString::fromStdString(team.global.business.id->string()) == id)
                network_.setActiveBusiness(team.global.business);
    });
    form->addWidget(ownerRow_);

    snapshot_ = formButton(FormButtonLabel::centredIconAndText, tr("Snapshot"), QStringLiteral("camera.circle.fill"),
                           panel);
    connect(snapshot_, &KitButton::clicked, this, [this] {
        // The guard is on the creator, not the page: a snapshot that arrives after the form has
        // closed still reaches the record. A null picture leaves the former thumbnail in place.
        QPointer<AssetCreator> creator(&creator_);
        spatial_.event().send(E::TakeSnapshot{[creator](const QImage &picture) {
            if (creator && !picture.isNull())
                creator->modify(
                    [&picture](AssetCreator::SkyboxUploadData &record) { record.thumbnailImage = picture; });
        }});
    });
    form->addWidget(snapshot_);
    thumbnail_ = new QLabel(panel);
    form->addWidget(thumbnail_, 0, Qt::AlignHCenter);
    create_ = formButton(FormButtonLabel::centredIconAndText, tr("Create Skybox"), QStringLiteral("checkmark.circle"),
                         panel);
    // A hidden or disabled button ignores its shortcut, so the conditions set in refresh hold for
    // the keys too.
    create_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(create_, &KitButton::clicked, this, &SkyboxUploadPage::confirm);
    form->addWidget(create_);
    prompt_ = styledLabel(tr("Please enter a title."), TextStyle::title3, palette::dreamRed(), panel);
    form->addWidget(prompt_);
    column->addWidget(panel);
    column->addStretch(1);

    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &SkyboxUploadPage::applyScheme);
    applyScheme();
    connect(&creator_, &AssetCreator::changed, this, &SkyboxUploadPage::refresh);
    connect(&creator_, &AssetCreator::creatingChanged, this, &SkyboxUploadPage::refresh);
    // The rebuild is queued because it clears the owner box. If a choice in that box makes the
    // network report a change, the box's own handler returns before its entries are replaced.
    connect(&network_, &Network::changed, this,
            [this] { QMetaObject::invokeMethod(this, &SkyboxUploadPage::refreshOwners, Qt::QueuedConnection); });
    // No signal has come yet, so both parts are filled once by hand; a record already partly
    // filled shows at once.
    refresh();
    refreshOwners();
}

// Runs in stages: the picker answers, the file is decoded in the background, then the picture goes
// to the scene as a preview and into the record for the upload. The slot travels along to choose
// the scene event and the record's field.
void SkyboxUploadPage::pick(Slot slot)
{
    // The file is decoded when picked; one that does not decode is refused and nothing changes.
    QPointer<SkyboxUploadPage> page(this);
    engine_.setFilePicker(
        FilePickerEvent::showFilePicker(OrvFileType::Kind::image, std::nullopt, [page, slot](const QList<QUrl> &urls) {
            // The page may have been closed while the picker was open, and an empty choice changes
            // nothing.
            if (!page || urls.isEmpty())
                return;
            // The watcher is a child of the page and the page is the connection's context, so if
            // the page goes during decoding, the handler does not run.
            auto *watcher = new QFutureWatcher<QImage>(page);
            QObject::connect(watcher, &QFutureWatcher<QImage>::finished, page, [page, watcher, slot] {
                // The watcher is still sending its signal here, so it is deleted later; its result
                // stays readable until then.
                watcher->deleteLater();
                QImage picture;
                try {
                    // result() rethrows what the reading threw. The picture then stays null, so
                    // both kinds of failure meet in the one test below.
                    picture = watcher->result();
                } catch (const std::exception &) {
                }
                if (picture.isNull())
                    return page->engine_.notify(unreadablePicture());
                if (slot == Slot::background)
                    page->spatial_.event().send(E::SetBackgroundImage{picture});
                else
                    page->spatial_.event().send(E::SetLightingEnvironmentImage{picture});
                page->creator_.modify([&picture, slot](AssetCreator::SkyboxUploadData &record) {
                    (slot == Slot::background ? record.backgroundImage : record.lightingEnvironmentImage) = picture;
                });
            });
            // The future is set after the connection is made, so that even a very quick result is
            // not missed. Only the first chosen file is used.
            watcher->setFuture(asset::ImageFile::readAsync(urls.first().toLocalFile().toStdString()));
        }));
}

// Nothing is sent until the user accepts the toast; cancelling closes it and leaves the record as
// it was.
void SkyboxUploadPage::confirm()
{
    const SkyboxData::Micro &micro = creator_.record().data.micro;
    ToastItem toast;
    toast.headline = QStringLiteral("Please confirm");
    // Both values are filled in by one call, so a title that itself contains %2 is left as it is.
    // A title of Dusk that is not published reads "publish Dusk as private".
    toast.message = QStringLiteral("You are about to publish %1 as %2.  Do you wish to proceed?")
                        .arg(QString::fromStdString(micro.title),
                             micro.published ? QStringLiteral("public") : QStringLiteral("private"));
    // The toast can outlast the page, hence the guard. The engine is held by a plain pointer and
    // must outlive both the toast and the upload.
    QPointer<SkyboxUploadPage> page(this);
    Engine *engine = &engine_;
    toast.cancelDismiss = [engine] { engine->setToast(std::nullopt); };
    toast.manualDismiss = [page, engine] {
        engine->setToast(std::nullopt);
        if (!page)
            return;
        // The scene has its own guard, as it must be reachable in the upload's callback even when
        // the page no longer exists.
        QPointer<Spatial> spatial(&page->spatial_);
        page->creator_.uploadSkyboxImages(page->network_, [page, spatial, engine](const SkyboxData::Global &created) {
            engine->notify(createdNotice());
            if (!spatial)
                return;
            spatial->fetchSkyboxes();
            // Puts the created record's addresses in force in the scene, in place of the local
            // pictures that pick sent; without an environment module this is skipped.
            if (auto *environment = spatial->moduleAs<EnvironmentModule>(Spatial::Slot::environment)) {
                environment->setActiveSkyboxBackgroundImageURL(
                    QString::fromStdString(created.micro.backgroundImageURL));
                environment->setActiveSkyboxLightingEnvironmentImageURL(
                    QString::fromStdString(created.micro.lightingEnvironmentImageURL));
            }
            // This comes last because the callback may lead away from the page, and nothing
            // touches the page afterwards.
            if (page && page->created_)
                page->created_();
        });
    };
    engine_.toast(std::move(toast));
}

void SkyboxUploadPage::refresh()
{
    const AssetCreator::SkyboxUploadData &record = creator_.record();
    const QString title = QString::fromStdString(record.data.micro.title);
    // While the user types, the record already equals the field. Setting the text again would send
    // the cursor to the end.
    if (title_->text() != title)
        title_->setText(title);
    // The local title hides the function of the same name, hence the leading colons.
    category_->setText(shownText(::title(record.data.micro.category)));
    visibility_->setText(record.data.micro.published ? tr("Public") : tr("Private"));
    backgroundPicker_->setSymbol(record.backgroundImage.isNull() ? QStringLiteral("arrow.up.circle.fill")
                                                                 : QStringLiteral("checkmark.circle.fill"),
                                 rawValue(Fibonacci::large));
    thumbnail_->setVisible(!record.thumbnailImage.isNull());
    if (!record.thumbnailImage.isNull())
        thumbnail_->setPixmap(QPixmap::fromImage(rounded(record.thumbnailImage, int(thumbnailSide))));
    // A title of blanks is no title.
    const bool titled = !title.trimmed().isEmpty();
    // Title, background and snapshot are all required; the separate lighting picture is optional.
    create_->setVisible(titled && !record.backgroundImage.isNull() && !record.thumbnailImage.isNull());
    // While a creation runs the button stays visible but cannot start a second one.
    create_->setEnabled(!creator_.isCreating());
    prompt_->setVisible(!titled);
}

// Runs once from the constructor and again at each change of scheme, as the colours are resolved
// to fixed values here.
void SkyboxUploadPage::applyScheme()
{
    const ColorScheme colours = shownScheme();
    panel_->setStyleSheet(QStringLiteral("#skyboxFormPanel { background: %1; border-radius: %2px; }")
                              .arg(app_palette::bgOff().resolved(colours).name(QColor::HexArgb))
                              .arg(globalCornerRadius));
    const QColor high = app_palette::hierarchyHigh().resolved(colours);
    // Inside the styled panel the field takes a style sheet, not the palette's base.
    title_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(high.name()));
    // The style sheet names only the text colour and background, so the placeholder's colour is
    // given through the palette.
    QPalette field = title_->palette();
    field.setColor(QPalette::PlaceholderText, app_palette::hierarchyLow().resolved(colours));
    title_->setPalette(field);
    // The casts give the three different widget types one common type, which the braced list
    // needs.
    for (QWidget *menu :
         {static_cast<QWidget *>(category_), static_cast<QWidget *>(visibility_), static_cast<QWidget *>(owner_)})
        setTextColour(*menu, high);
}

void SkyboxUploadPage::refreshOwners()
{
    const std::optional<Business::Micro> &active = network_.activeBusiness();
    ownerRow_->setVisible(active.has_value());
    // Without an active business the row is hidden and its old entries stay until the next
    // rebuild.
    if (!active)
        return;
    ownerPicture_->setUrl(active->profilePicURL ? recordAddress(*active->profilePicURL) : QUrl());
    std::vector<Business::Micro> businesses;
    if (const User::Personal *user = network_.personal())
        for (const BusinessTeamMember::Personal &team :
             user->businessTeams.value_or(std::vector<BusinessTeamMember::Personal>{}))
            businesses.push_back(team.global.business);
    // The names are compared by character code, so Zeta comes before alpha.
    std::sort(businesses.begin(), businesses.end(),
              [](const Business::Micro &a, const Business::Micro &b) { return a.displayName < b.displayName; });
    // Holds back the index signals that clearing and refilling the box would send, until the
    // function returns.
    const QSignalBlocker quiet(owner_);
    owner_->clear();
    for (const Business::Micro &business : businesses) {
        // The entry shows two lines, display name over legal name, and carries the business id as
        // data, which the choice handler compares with the teams.
        owner_->addItem(
            QStringLiteral("%1\n%2").arg(QString::fromStdString(business.displayName),
                                         QString::fromStdString(business.legalName.value_or(std::string()))),
            business.id ? QString::fromStdString(business.id->string()) : QString());
        owner_->setItemData(owner_->count() - 1, QSize(0, ownerOptionHeight), Qt::SizeHintRole);
        // The first test matters because two missing ids would compare equal. If no entry matches,
        // the box stays on its first one.
        if (business.id && active->id == business.id)
            owner_->setCurrentIndex(owner_->count() - 1);
    }
}

#include "moc_SkyboxUploadPage.cpp"
