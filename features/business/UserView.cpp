/*
 * Shows a user's profile and, when the relationship calls for it, a notice over the redacted
 * profile. The constructor builds a LoaderView and builds it anew on each scheme change; the
 * LoaderView's function makes the page once the record is there. profile() and notice() search the
 * current widgets, so they give null when there is no match, and their results must not be kept
 * past the next build.
 */
#include "features/business/UserView.h"

#include "features/business/BusinessLook.h"
#include "features/business/UserProfileView.h"

#include "app/Engine.h"
#include "OrvCore/views/LoaderView.h"
#include "ui-kit/ColorScheme.h"
#include "app/Constants.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace business_look;

UserView::UserView(engine::Loader<User::Global> loader, Network &network, Engine &engine, QWidget *parent)
    : QWidget(parent), loader_(std::move(loader))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build(network, engine);
    // The view is the context, so the connection ends with it; network and engine can go earlier
    // and are tested.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
            [this, network = QPointer(&network), engine = QPointer(&engine)] {
                if (network && engine)
                    build(*network, *engine);
            });
}

void UserView::build(Network &network, Engine &engine)
{
    delete loaderView_;
    loaderView_ = new LoaderView<User::Global>(
        *loader_, Constants::sampleGlobalUser(),
        [loader = std::weak_ptr(loader_), network = QPointer(&network), engine = QPointer(&engine)](
            const User::Global &) -> QWidget * {
            const auto shown = loader.lock();
            if (!shown || !shown->value() || !network || !engine)
                return new QWidget;
            auto *page = new QWidget;
            auto *stack = new QGridLayout(page);
            stack->setContentsMargins(0, 0, 0, 0);
            auto *profile = new UserProfileView(shown, *network, *engine);
            stack->addWidget(profile, 0, 0);
            const QString notice = noticeText(shown->value()->relationship);
            if (!notice.isEmpty()) {
                profile->setRedacted(true);
                auto *label = text(notice, kerned(TextStyle::title2, FontWeight::regular), appPalette::hierarchyHigh());
                label->setObjectName(QStringLiteral("notice"));
                // Shares the profile's grid cell, so the two overlap, and being added later the
                // label lies on top.
                stack->addWidget(label, 0, 0, Qt::AlignCenter);
            }
            return page;
        });
    layout()->addWidget(loaderView_);
}

UserProfileView *UserView::profile() const { return loaderView_->findChild<UserProfileView *>(); }

QLabel *UserView::notice() const { return loaderView_->findChild<QLabel *>(QStringLiteral("notice")); }

// An empty text means no notice and an unredacted profile; that covers a missing relationship as
// well as a status that is neither blocked, suspended nor banned.
QString UserView::noticeText(const std::optional<RelationshipStatus> &relationship)
{
    if (!relationship)
        return {};
    if (isBlocked(*relationship))
        return tr("You have blocked this user.");
    // Only the opening words go through tr(); the text from caseName() enters the sentence as it
    // is, so changing that name changes what users read.
    if (isSuspendedOrBanned(*relationship))
        return tr("This user has been ") + QString::fromLatin1(json_coding::caseName(*relationship)) + u'.';
    return {};
}
