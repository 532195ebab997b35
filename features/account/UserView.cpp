/*
 * Presents one user's page in step with its loader. The content builder wraps the loader in a
 * LoaderView, whose own builder turns a loaded record into a grid holding the profile and, when
 * noticeText has words for the relationship, a notice over it. profile() and notice() store no
 * pointers: they search the page currently shown, so look them up again after a new record
 * arrives.
 */
#include "features/account/UserView.h"

#include "features/business/BusinessLook.h"
#include "features/account/UserProfileView.h"

#include "session/Engine.h"
#include "widgets/loading/LoaderView.h"
#include "session/Constants.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

using namespace business_look;

UserView::UserView(engine::Loader<User::Global> loader, Network &network, Engine &engine, QWidget *parent)
    : SchemePage(parent), loader_(std::move(loader))
{
    // Both builders may run after the constructor has returned, so they hold guarded pointers:
    // QPointer turns null once its object is gone, and the weak loader pointer does not prolong
    // the loader's life.
    setContent([this, network = QPointer(&network), engine = QPointer(&engine)] {
        return new LoaderView<User::Global>(
            *loader_, Constants::sampleGlobalUser(),
            [loader = std::weak_ptr(loader_), network, engine](const User::Global &) -> QWidget * {
                const auto shown = loader.lock();
                // With the loader, its value, the network or the engine gone, an empty page stands
                // in, since the lines below dereference all four.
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
                    auto *label = text(notice, kerned(TextStyle::title2, FontWeight::regular),
                                       app_palette::hierarchyHigh());
                    label->setObjectName(QStringLiteral("notice"));
                    // Sharing cell 0,0 with the profile puts the label over it; being added later,
                    // it is stacked on top.
                    stack->addWidget(label, 0, 0, Qt::AlignCenter);
                }
                return page;
            });
    });
}

QWidget *UserView::shownPage() const
{
    // The page a new record replaced may still await its deletion: only the current one counts.
    return static_cast<RecordViewBase *>(content())->current();
}

UserProfileView *UserView::profile() const
{
    QWidget *page = shownPage();
    return page ? page->findChild<UserProfileView *>() : nullptr;
}

QLabel *UserView::notice() const
{
    QWidget *page = shownPage();
    return page ? page->findChild<QLabel *>(QStringLiteral("notice")) : nullptr;
}

QString UserView::noticeText(const std::optional<RelationshipStatus> &relationship)
{
    if (!relationship)
        return {};
    // Blocked is tested first, so it decides the wording should both tests hold.
    if (isBlocked(*relationship))
        return tr("You have blocked this user.");
    if (isSuspendedOrBanned(*relationship))
        return tr("This user has been ") + QString::fromLatin1(json_coding::caseName(*relationship)) + u'.';
    return {};
}

#include "moc_UserView.cpp"
