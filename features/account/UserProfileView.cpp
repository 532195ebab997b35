/*
 * Builds a scrolling profile page from an already loaded user: picture, names, website and saved
 * count on top, then the teams if there are any, then a grid of saved showcases. The widgets are
 * filled once in the constructor, while the website click, the menu and its actions read the
 * shared loader again when used. Blocking and picture changes go through the network, and their
 * callbacks hold weak references instead of the page, so they may finish after it is gone. A block
 * or unblock is written back into the loader, whereas a new picture is applied to the signed-in
 * account through the network.
 */
#include "features/account/UserProfileView.h"

#include "features/business/BusinessLook.h"
#include "features/business/PictureUpload.h"
#include "features/discovery/ShowcaseGrid.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/media/MediaSelectionMenu.h"
#include "widgets/moderation/ReportPresentation.h"
#include "widgets/loading/RedactionEffect.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace business_look;

namespace {

constexpr double menuOpacity = 0.4;

// Resolves the colour for the scheme current at the call, so the result is fixed and does not
// follow a later scheme change. The opacity replaces the colour's own alpha and is not multiplied
// with it.
QColor withOpacity(const DynamicColor &color, double opacity)
{
    QColor resolved = color.resolved(ColorSchemeProvider::shared().scheme());
    resolved.setAlphaF(opacity);
    return resolved;
}

QString username(const User::Micro &micro)
{
    return QString::fromStdString(micro.username);
}

// Makes a card with the business picture, its name and the member's role, which fetches the
// business on click. The card is returned without a parent, so the caller has to put it in a
// layout.
KitButton *teamButton(const BusinessTeamMember::Global &membership, Network &network)
{
    auto *button = new KitButton(TeraButtonCellStyle(globalSmallCornerRadius));
    button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(defaultSpacing, defaultSpacing, defaultSpacing, defaultSpacing);
    row->addWidget(circlePicture(membership.business.profilePicURL, 40,
                                 symbol(QStringLiteral("building.2.crop.circle.fill"), 40)));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(text(QString::fromStdString(membership.business.displayName),
                          kerned(TextStyle::title3, FontWeight::regular), app_palette::hierarchyMedium()));
    names->addWidget(text(QString::fromLatin1(json_coding::caseName(membership.role)),
                          kerned(TextStyle::headline, FontWeight::medium), app_palette::hierarchyMedium()));
    row->addLayout(names);
    // Without an id there is nothing to fetch, so the card stays visible but disabled. The handler
    // tests its own copy of the id again before dereferencing it, and the QPointer covers a
    // network destroyed before the button.
    button->setEnabled(membership.business.id.has_value());
    QObject::connect(button, &KitButton::clicked, button, [network = QPointer(&network), id = membership.business.id] {
        if (network && id)
            network->fetchBusiness(*id);
    });
    return button;
}

} // namespace

// The loader must already hold a user, since the value is dereferenced without a test.
UserProfileView::UserProfileView(engine::Loader<User::Global> loader, Network &network, Engine &engine, QWidget *parent)
    : QWidget(parent), loader_(std::move(loader)), network_(network), engine_(engine)
{
    // Reads through the member because the loader parameter has been moved from by now.
    const User::Global &user = *loader_->value();
    const User::Personal *signedIn = network_.personal();
    const int xxLarge = int(rawValue(Fibonacci::xxLarge));

    // The picture: a prompt on one's own profile without a picture, else the picture.
    auto *pictureLabel = new QWidget;
    auto *pictureRow = new QHBoxLayout(pictureLabel);
    pictureRow->setContentsMargins(0, 0, 0, 0);
    if (!user.micro.profilePicURL && signedIn && signedIn->global == user)
        addPicturePrompt(*pictureRow, promptPictureSide);
    else
        pictureRow->addWidget(circlePicture(user.micro.profilePicURL, pictureSide, matrixCircle(pictureSide)));
    // The picture is handed to the button as its label, and every selection leads to
    // choosePicture, whatever its completion type.
    pictureButton_ = new MediaSelectionMenu([this](MediaSelectionCompletionType) { choosePicture(); }, pictureLabel);
    // Only the signed-in user's own picture can be changed.
    const bool ownPicture = signedIn && signedIn->id() && isOwnProfile();
    pictureButton_->setEnabled(ownPicture);
    if (ownPicture)
        pictureButton_->setToolTip(tr("Select a profile picture"));

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(text(username(user.micro), kerned(rawValue(Fibonacci::xLarge), FontWeight::regular),
                          app_palette::hierarchyHigh()));
    // Either name may be missing and counts as empty, but the space between them is always added:
    // only a first name "Ada" gives "Ada ".
    names->addWidget(text(QString::fromStdString(user.micro.firstName.value_or(std::string())) + u' '
                              + QString::fromStdString(user.micro.lastName.value_or(std::string())),
                          kerned(TextStyle::title, FontWeight::light), app_palette::hierarchyLow()));
    website_ = new KitButton(linkStyle(rawValue(Fibonacci::large)));
    website_->setText(QString::fromStdString(user.micro.websiteURL.value_or(std::string())));
    website_->setFont(kerned(TextStyle::headline, FontWeight::thin));
    website_->setCursor(Qt::PointingHandCursor);
    // The address is taken from the loader at click time, not from the button's text. If the
    // loader is empty or websiteURL yields no URL, the click does nothing.
    connect(website_, &KitButton::clicked, this, [this] {
        const auto &shown = loader_->value();
        if (const auto url = shown ? websiteURL(shown->micro.websiteURL) : std::nullopt)
            network_.showURLOverlay(*url);
    });
    names->addWidget(website_, 0, Qt::AlignLeft);

    // A missing list counts as zero. The number is formatted without group separators, so 1200
    // saved showcases read "1200".
    const qint64 saved = user.savedShowcases ? qint64(user.savedShowcases->size()) : 0;
    savedCount_ = text(QString::asprintf("%lld", saved), kerned(TextStyle::title, FontWeight::light),
                       app_palette::hierarchyHigh());
    auto *count = new QWidget;
    auto *countStack = new QVBoxLayout(count);
    countStack->addWidget(savedCount_, 0, Qt::AlignHCenter);
    countStack->addWidget(
        text(tr("saved showcases"), kerned(TextStyle::body, FontWeight::light), app_palette::hierarchyLow()), 0,
        Qt::AlignHCenter);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(xxLarge, defaultPadding + defaultPadding + int(globalPageTopPadding), xxLarge,
                               defaultPadding);
    auto *identity = new QWidget;
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->addWidget(pictureButton_, 0, Qt::AlignVCenter);
    identityRow->addLayout(names);
    header->addWidget(identity);
    header->addStretch(1);
    header->addWidget(count, 0, Qt::AlignVCenter);
    // This assignment replaces the list, so it must come before the sections below append
    // themselves. The menu button is left out and therefore stays usable while the page is
    // redacted.
    redactable_ = {identity, count};

    // Report and block need someone signed in, and make no sense on one's own profile.
    if (signedIn && !isOwnProfile()) {
        menuButton_ = new KitButton(form_controls::actionStyle(withOpacity(app_palette::hierarchyLow(), menuOpacity)));
        menuButton_->setSymbol(QStringLiteral("ellipsis.circle.fill"), typography::pixelSize(TextStyle::title3));
        menuButton_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
        menuButton_->setToolTip(tr("Report or block this user"));
        connect(menuButton_, &KitButton::clicked, this, [this] {
            // A new menu for each click lets its Block or Unblock entry match the relationship at
            // that moment. popup returns at once, and the menu deletes itself on closing;
            // otherwise each click would leave one more child on the page until the page dies.
            QMenu *menu = makeMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
        });
        header->addWidget(menuButton_, 0, Qt::AlignVCenter);
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(header);

    // The optional is tested before its contents. With no list or an empty one the whole section
    // is left out, heading included.
    if (user.businessTeams && !user.businessTeams->empty()) {
        auto *teams = new QWidget;
        auto *teamsColumn = new QVBoxLayout(teams);
        teamsColumn->setContentsMargins(0, 0, 0, 0);
        QLabel *heading = text(tr("Teams"), kerned(TextStyle::headline, FontWeight::light),
                               app_palette::hierarchyLow());
        heading->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
        teamsColumn->addWidget(heading);
        auto *strip = new QWidget;
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
        for (const auto &membership : *user.businessTeams) {
            // The buttons are kept in the order of the user's businessTeams.
            teamButtons_.push_back(teamButton(membership, network_));
            row->addWidget(teamButtons_.back());
        }
        row->addStretch(1);
        teamsColumn->addWidget(horizontalStrip(strip));
        column->addWidget(teams);
        redactable_.push_back(teams);
    }

    auto *savedSection = new QWidget;
    auto *savedColumn = new QVBoxLayout(savedSection);
    savedColumn->setContentsMargins(0, 0, 0, 0);
    QLabel *savedTitle = text(tr("Saved Showcases"), kerned(rawValue(Fibonacci::xLarge), FontWeight::regular),
                              app_palette::hierarchyHigh());
    savedTitle->setContentsMargins(xxLarge, defaultPadding, xxLarge, defaultPadding);
    savedColumn->addWidget(savedTitle);
    // The user carries only the short form of each saved showcase, so each is wrapped in the
    // global form the grid takes. A missing list gives an empty grid under the same title.
    std::vector<Showcase::Global> showcases;
    for (const auto &micro : user.savedShowcases.value_or(std::vector<Showcase::Micro>{}))
        showcases.push_back({{}, micro, {}, true});
    saved_ = new ShowcaseGrid(std::move(showcases), false, {savedColumnMinimum, savedColumnMaximum}, network_);
    savedColumn->addWidget(saved_);
    column->addWidget(savedSection);
    // Takes up the spare height, so that a short profile stays at the top of the scroll area.
    column->addStretch(1);
    redactable_.push_back(savedSection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(business_look::scrollArea(content));
}

// Compares optional ids, and two missing ids are equal: with nobody signed in, a shown user
// without an id would count as one's own. Callers therefore check for a signed-in user first. The
// loader must hold a value.
bool UserProfileView::isOwnProfile() const
{
    const User::Personal *signedIn = network_.personal();
    const std::optional<Uuid> own = signedIn ? signedIn->id() : std::nullopt;
    return own == loader_->value()->id();
}

// Qt gives the widget ownership of its effect and deletes the old one when another is set, so
// repeated calls do not pile up effects, and null removes the current one. The mouse attribute
// also covers the children, so hidden team cards and showcases cannot be clicked.
void UserProfileView::setRedacted(bool redacted)
{
    for (QWidget *widget : redactable_) {
        if (redacted)
            widget->setGraphicsEffect(new RedactionEffect(*widget));
        else
            widget->setGraphicsEffect(nullptr);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, redacted);
    }
}

// The loader must hold a user. The page is the menu's parent, and the caller arranges for earlier
// deletion. Icon colours are resolved once here, which suffices for a menu built anew at each
// opening.
QMenu *UserProfileView::makeMenu()
{
    auto *menu = new QMenu(this);
    const QColor color = app_palette::hierarchyMedium().resolved(ColorSchemeProvider::shared().scheme());
    auto entry = [&](const char *symbol, const QString &title, void (UserProfileView::*action)()) {
        QAction *item = menu->addAction(form_controls::symbolIcon(QString::fromLatin1(symbol), color), title);
        connect(item, &QAction::triggered, this, action);
    };
    entry("flag", tr("Report"), &UserProfileView::report);
    const auto &relationship = loader_->value()->relationship;
    // An unknown relationship is treated as not blocked and offers Block.
    if (relationship && isBlocked(*relationship))
        entry("hand.wave", tr("Unblock"), &UserProfileView::unblock);
    else
        entry("hand.raised", tr("Block"), &UserProfileView::block);
    return menu;
}

void UserProfileView::report()
{
    if (loader_->value())
        presentReport(network_, loader_->value()->micro, {});
}

void UserProfileView::block()
{
    setRelationship(RelationshipStatus::blocked, true);
}

void UserProfileView::unblock()
{
    setRelationship(std::nullopt, false);
}

// An empty status is sent to the network as RelationshipStatus::none but stored in the loaded user
// as no relationship at all. The blocked flag only picks the wording and symbol of the
// notification.
void UserProfileView::setRelationship(std::optional<RelationshipStatus> status, bool blocked)
{
    if (!loader_->value())
        return;
    // Copied because the loader's value may be replaced before the answer arrives, and the
    // notification must name the user who was acted on.
    const User::Micro shown = loader_->value()->micro;
    // The page may be rebuilt or closed before the answer: the loader carries the outcome.
    network_.updateRelationship(
        shown, status.value_or(RelationshipStatus::none),
        [loader = std::weak_ptr(loader_), engine = QPointer(&engine_), shown, status, blocked](bool changed) {
            if (!changed)
                return;
            // Shown even if the page's loader is gone, since the change has been made either way.
            if (engine)
                engine->notify({blocked ? tr("User blocked") : tr("User unblocked"),
                                (blocked ? tr("You have blocked ") : tr("You have unblocked ")) + username(shown),
                                blocked ? QStringLiteral("hand.raised.fill") : QStringLiteral("hand.wave.fill"),
                                QApplication::palette().color(QPalette::Highlight),
                                NotificationItem::NotificationType::notification,
                                {}});
            // The weak pointer keeps a pending request from prolonging the loader's life. With no
            // loader or no value left, there is nothing to update.
            const auto alive = loader.lock();
            if (!alive || !alive->value())
                return;
            // Starts from the loader's present value instead of the user captured at the request,
            // so other fields reloaded in between are kept. Only the relationship changes.
            User::Global user = *alive->value();
            user.relationship = status;
            alive->setValue(std::move(user));
        });
}

// Checks again at the time of the choice, because the account may have changed since the
// constructor enabled the button. The callbacks below capture the network and never the page.
void UserProfileView::choosePicture()
{
    if (!network_.personal() || !isOwnProfile())
        return;
    QPointer<Network> network(&network_);
    // The upload finishes for the account even when this page has closed.
    picture_upload::pick(engine_, tr("Select a profile picture"), network_, [network](QImage picked) {
        if (!network || !network->personal())
            return;
        // For the username "ada" the name is "ada_profile_pic_" followed by a random UUID, which
        // keeps successive uploads from sharing a name.
        const QString filename = username(network->personal()->micro) + QStringLiteral("_profile_pic_")
                                 + QString::fromStdString(Uuid::random().string());
        picture_upload::upload(*network, picked, {MediaType::profilePic, filename, tr("Upload profile picture")},
                               *network, [network](picture_upload::Outcome outcome) {
                                   // Applied to the user signed in when the upload ends.
                                   if (!outcome.url || !network || !network->personal())
                                       return;
                                   // Edits a copy, so the signed-in user is untouched until the
                                   // network answers the update. The picture URL is held in two
                                   // places, the personal micro and the one inside global, and
                                   // both must be set to stay in step.
                                   User::Personal updated = *network->personal();
                                   updated.micro.profilePicURL = outcome.url->toStdString();
                                   updated.global.micro.profilePicURL = updated.micro.profilePicURL;
                                   network->updateUser({updated, std::nullopt}, [network](User::Personal personal) {
                                       if (network)
                                           network->applyFetchedUser(std::move(personal));
                                   });
                               });
    });
}

#include "moc_UserProfileView.cpp"
