/*
 * Shows a business's team as a caption over a sideways-scrolling strip with one button per member.
 * memberButton composes the avatar, name and role inside the button and ties its click to fetching
 * that user from the network. The strip is built once from the given team, and buttons_ lists the
 * buttons in the same order without owning them.
 */
#include "features/business/BusinessTeamView.h"

#include "features/business/BusinessLook.h"

#include "session/Network.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"

#include "foundation/coding/JsonCodingFwd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace business_look;

namespace {

KitButton *memberButton(const BusinessTeamMember::Global &member, Network &network)
{
    auto *button = new KitButton(TeraButtonCellStyle(globalSmallCornerRadius));
    button->setCursor(Qt::PointingHandCursor);
    // The layout sits on the button itself, so the picture and labels become its children. They
    // take no mouse events, which lets a click anywhere on them reach the button.
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(defaultSpacing, defaultSpacing, defaultSpacing, defaultSpacing);
    row->addWidget(circlePicture(member.user.profilePicURL, BusinessTeamView::avatarSide,
                                 matrixCircle(BusinessTeamView::avatarSide)),
                   0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(text(QString::fromStdString(member.user.username), kerned(TextStyle::title3, FontWeight::regular),
                          app_palette::hierarchyMedium()));
    // The role appears as its coded case name, untranslated.
    names->addWidget(text(QString::fromLatin1(json_coding::caseName(member.role)),
                          kerned(TextStyle::headline, FontWeight::regular), app_palette::hierarchyLow()));
    row->addLayout(names);
    // A member whose user has no identity has no profile to open.
    button->setEnabled(member.user.id.has_value());
    // The id is copied because member refers to the caller's vector, which may be gone by the time
    // of a click. The guarded network pointer covers a button that outlives the network.
    QObject::connect(button, &KitButton::clicked, button, [network = QPointer(&network), id = member.user.id] {
        if (network && id)
            network->fetchUser(*id);
    });
    return button;
}

} // namespace

BusinessTeamView::BusinessTeamView(const std::vector<BusinessTeamMember::Global> &team, Network &network,
                                   QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        text(tr("team members"), kerned(TextStyle::headline, FontWeight::light), app_palette::hierarchyLow()));
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &member : team) {
        // buttons_ gets an entry for each member, including those whose button is disabled, so its
        // indices match those of team.
        buttons_.push_back(memberButton(member, network));
        row->addWidget(buttons_.back());
    }
    // Takes up the spare width, so a short team stays on the left instead of spreading out.
    row->addStretch(1);
    // Comes after the loop because horizontalStrip fixes its height from the row's size hint; an
    // empty strip would be measured without the buttons.
    column->addWidget(horizontalStrip(strip));
}

#include "moc_BusinessTeamView.cpp"
