/*
 * Lays out one showcase record as a card and offers actions on it through a context menu. The
 * constructor copies the record and builds the widgets from it once; later only the saved flag
 * changes. Menu entries are chosen from that flag, the edit permission and the ids present, then
 * hand the work to the network object. Answers to saving and unsaving come back through callbacks
 * that may outlive the card, so they hold a guarded pointer and end in setSaved(), the one place
 * that changes the flag and announces it.
 */
#include "features/discovery/LargeShowcaseCellView.h"

#include "features/discovery/DiscoveryText.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/moderation/ReportPresentation.h"
#include "widgets/ShowcaseFactsView.h"

#include "platform/image/RemoteImage.h"
#include "platform/runtime/MainThread.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using discovery_text::Look;

QFont cardFont(TextStyle textStyle, FontWeight weight)
{
    return typography::kernedFont(textStyle, FontDesign::standard, weight, KerningLevel::narrow);
}

} // namespace

LargeShowcaseCellView::LargeShowcaseCellView(Showcase::Micro showcase, MacSizeClass horizontalSizeClass,
                                             Network &network, bool isSaved, bool allowEdit, QWidget *parent)
    : QWidget(parent), showcase_(std::move(showcase)), horizontalSizeClass_(horizontalSizeClass), network_(&network),
      isSaved_(isSaved), allowEdit_(allowEdit), picture_(new imaging::RemoteImage(this))
{
    // The card's own colour stands in for the picture until it loads.
    picture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    // Only the top corners are rounded: the picture's lower edge meets the text area inside the
    // card, where it has to stay straight.
    picture_->setCornerRadius(globalCornerRadius, imaging::RemoteImage::RoundedCorners::top);
    // Mouse events pass through to the card, so the picture does not swallow clicks meant for the
    // button around it. The fact row below is treated the same way.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setUrl(pictureURL(showcase_));
    connect(picture_, &imaging::RemoteImage::loaded, this, &LargeShowcaseCellView::contentChanged);

    const Business::Micro &business = showcase_.business;
    title_ = discovery_text::label(
        QString::fromStdString(showcase_.title),
        Look{typography::kernedFont(typography::systemFont(TextStyle::largeTitle, FontDesign::standard),
                                    FontWeight::regular, KerningLevel::narrow),
             app_palette::hierarchyHigh(), 1});
    businessLine_ = discovery_text::label(
        QStringLiteral("By ") + QString::fromStdString(business.displayName),
        Look{cardFont(TextStyle::headline, FontWeight::light), app_palette::hierarchyMedium()});
    // A record without a legal name gets an empty label, so legalNameText() can read the label in
    // either case.
    legalName_ = discovery_text::label(QString::fromStdString(business.legalName.value_or(std::string())),
                                       Look{cardFont(TextStyle::body, FontWeight::light), app_palette::hierarchyLow()});
    businessLine_->setAlignment(Qt::AlignRight);
    legalName_->setAlignment(Qt::AlignRight);

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(businessLine_, 0, Qt::AlignRight);
    names->addWidget(legalName_, 0, Qt::AlignRight);
    auto *top = new QHBoxLayout;
    top->setSpacing(defaultSpacing);
    // The title takes the spare width, which pushes the names to the right edge; both sides align
    // at the bottom.
    top->addWidget(title_, 1, Qt::AlignLeft | Qt::AlignBottom);
    top->addLayout(names);
    top->setAlignment(names, Qt::AlignBottom);

    auto *facts = new ShowcaseFactsView(showcase_, ShowcaseFactsView::Arrangement::horizontal);
    facts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *info = new QVBoxLayout;
    info->setContentsMargins(defaultPadding, 0, defaultPadding, defaultPadding);
    info->setSpacing(0);
    info->addLayout(top);
    info->addWidget(facts);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(defaultSpacing);
    // The picture alone has a stretch factor, so extra height goes to it and the text area keeps
    // its natural height.
    column->addWidget(picture_, 1);
    column->addLayout(info);
}

// Static and free of card state, so the address can be worked out from a record before any card
// exists.
QUrl LargeShowcaseCellView::pictureURL(const Showcase::Micro &showcase)
{
    std::string address;
    if (showcase.featuredImageURL)
        address = *showcase.featuredImageURL;
    else if (!showcase.imageURLs.empty())
        address = showcase.imageURLs.front();
    // An empty or malformed text gives no URL; the remote-image view refuses schemes other than http(s).
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString LargeShowcaseCellView::titleText() const
{
    return title_->text();
}
QString LargeShowcaseCellView::businessLineText() const
{
    return businessLine_->text();
}
QString LargeShowcaseCellView::legalNameText() const
{
    return legalName_->text();
}

void LargeShowcaseCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(app_palette::bgOn().resolved(ColorSchemeProvider::shared().scheme()));
    painter.drawRoundedRect(QRectF(rect()), globalCornerRadius, globalCornerRadius);
}

// Builds the menu afresh from the current state, so an entry such as Save or Remove from saved is
// right at each opening. For example, an editable, unsaved record with an id but no business id
// gives Edit, Save and Report, with separators between them. With a business id alone, only View
// Business is left, and with neither id the menu is empty.
QMenu *LargeShowcaseCellView::makeContextMenu()
{
    auto *menu = new QMenu(this);
    // Resolved once per menu, so the icons take the scheme in force when the menu is made.
    const QColor iconColor = app_palette::hierarchyHigh().resolved(ColorSchemeProvider::shared().scheme());
    // The action may be a lambda or a member function of the card. Passing the card as context
    // drops the connection when the card is destroyed.
    const auto entry = [&](const QString &symbol, const QString &text, auto action) {
        QAction *added = menu->addAction(form_controls::symbolIcon(symbol, iconColor), text);
        connect(added, &QAction::triggered, this, action);
    };
    const std::optional<Uuid> &id = showcase_.id;
    const std::optional<Uuid> &businessID = showcase_.business.id;
    // A record without an id has nothing to act on: the entries that need it are left out.
    if (allowEdit_ && id) {
        // The id was checked when the entry was added and the record does not change afterwards,
        // so dereferencing it on click is sound. The network is checked on click because it may be
        // destroyed while the menu is open.
        entry(QStringLiteral("pencil.circle.fill"), tr("Edit"), [this] {
            if (network_)
                network_->editShowcase(*showcase_.id);
        });
        // Deleting needs the business id as well as the showcase id, so an editable record may
        // offer Edit without Delete.
        if (businessID)
            entry(QStringLiteral("xmark.circle.fill"), tr("Delete"), [this] {
                if (network_)
                    network_->deleteShowcase(*showcase_.id, *showcase_.business.id);
            });
        menu->addSeparator();
    }
    if (id) {
        if (isSaved_)
            entry(QStringLiteral("bookmark.slash"), tr("Remove from saved"), &LargeShowcaseCellView::toggleSaved);
        else
            entry(QStringLiteral("bookmark"), tr("Save"), &LargeShowcaseCellView::save);
    }
    if (businessID)
        entry(QStringLiteral("building.2.crop.circle.fill"), tr("View Business"), [this] {
            if (network_)
                network_->fetchBusiness(*showcase_.business.id);
        });
    if (id) {
        if (!menu->isEmpty())
            menu->addSeparator();
        entry(QStringLiteral("flag"), tr("Report"), [this] {
            if (network_)
                presentReport(*network_, showcase_, {});
        });
    }
    return menu;
}

void LargeShowcaseCellView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeContextMenu();
    // popup() returns at once, so the menu has to outlive this function and deletes itself on
    // closing. Without this, each opening would leave another menu behind as a child of the card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        // An empty menu is never shown and so never closes; it has to be deleted by hand.
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

void LargeShowcaseCellView::save()
{
    if (!network_)
        return;
    network_->saveShowcaseAndNotify(showcase_, [card = QPointer(this)](bool saved) {
        // The answer may arrive on another thread; the card changes on the main thread.
        mainthread::run([card, saved] {
            // Checked only once on the main thread, since the card or the network may have gone
            // while the answer was on its way.
            if (!card || !card->network_)
                return;
            card->network_->refreshSignedInUser();
            card->setSaved(saved);
        });
    });
}

// Stores the state the answer reports instead of flipping the flag locally, so the card keeps its
// old state until the answer arrives.
void LargeShowcaseCellView::toggleSaved()
{
    if (!network_)
        return;
    network_->toggleSavedShowcase(showcase_, [card = QPointer(this)](bool saved) {
        mainthread::run([card, saved] {
            if (card)
                card->setSaved(saved);
        });
    });
}

// An answer that matches the current state emits nothing: an unsaved card told false stays silent,
// while one told true emits savedChanged(true) once.
void LargeShowcaseCellView::setSaved(bool saved)
{
    if (saved == isSaved_)
        return;
    // Set before the signal, so a listener that calls isSaved() already reads the new value.
    isSaved_ = saved;
    Q_EMIT savedChanged(saved);
}

#include "moc_LargeShowcaseCellView.cpp"
