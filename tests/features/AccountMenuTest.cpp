/*
 * Drives the menu bar and its drop-down panel as a user would, with real mouse clicks on real
 * widgets, and checks the result in the engine, the network state and the requests the local test
 * service received. The fixture signs in a user with three business memberships and shows one menu
 * view, which shares its engine and network with the tests. Most steps follow the same path: act,
 * drain the main thread, then read the state, because changes may still be queued when a click
 * returns. Waits are added where a request has to reach the service first. The name-order test
 * needs none of this and stands alone.
 */
#include "tests/session/NetworkHarness.h"

#include "features/business/BusinessActionsView.h"
#include "features/account/MainMenuButton.h"
#include "features/account/MainMenuView.h"

#include "ui-kit/KitButton.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using engine::BaseViewMode;
using engine::NavigationViewMode;

// Builds a membership that holds only what the menu shows. The name "beta" gets no legal name, so
// one picker row has an absent value to display; the others get the name plus " LLC", such as
// "Alpha LLC".
BusinessTeamMember::Personal membership(const char *name, const char *id)
{
    BusinessTeamMember::Personal member;
    member.global.business.id = Uuid::parse(id);
    member.global.business.displayName = name;
    if (std::string(name) != "beta")
        member.global.business.legalName = std::string(name) + " LLC";
    return member;
}

// The memberships are deliberately in the order beta, Alpha, alpha. The rows must read Alpha,
// alpha, beta, and ordering by id would give Alpha, beta, alpha, so a test can tell the record's
// order, the id order and the sorted order apart. Keep that property when adding a membership.
User::Personal memberUser()
{
    User::Micro micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                      .username = "ingrid",
                      .firstName = "Ingrid",
                      .lastName = "Holm"};
    return User::Personal::make(micro, "ingrid@example.com", std::nullopt,
                                std::vector{membership("beta", "00000000-0000-4000-8000-00000000000B"),
                                            membership("Alpha", "00000000-0000-4000-8000-00000000000A"),
                                            membership("alpha", "00000000-0000-4000-8000-00000000000C")},
                                {}, {}, {}, true, true);
}

// Finds a row by its exact title and skips rows that are not on screen, so nullptr means either no
// such row or a hidden one. The menu has to be shown for a match. The row stays owned by its
// widget tree, so don't keep the pointer across a rebuild.
MainMenuButton *rowTitled(const QWidget &parent, const QString &title)
{
    for (MainMenuButton *row : parent.findChildren<MainMenuButton *>())
        if (row->title() == title && row->isVisible())
            return row;
    return nullptr;
}

// Returns the first button with exactly this text, or nullptr. Unlike rowTitled it doesn't look at
// visibility.
KitButton *linkTitled(const QWidget &parent, const QString &text)
{
    for (KitButton *button : parent.findChildren<KitButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A null button records a fatal failure but only leaves this helper; the calling test carries on.
// That lets callers pass a lookup result straight in without a crash.
void click(QAbstractButton *button)
{
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

// Starts each test with the member user signed in and the menu view on show but its panel not yet
// asked for. The view takes references to the inherited engine and network, and as a member of the
// derived class it is destroyed before them.
class AccountMenu : public NetworkHarness {
protected:
    AccountMenu()
    {
        // The user is set before the view exists, so the view is built for a signed-in user from
        // the start.
        network->setUser(memberUser());
        menu = std::make_unique<MainMenuView>(*engine, *network);
        menu->resize(1280, 800);
        menu->show();
        drainMainThread();
    }

    // The logo button toggles the menu, so it is clicked only while the menu is closed; calling
    // this on an open menu leaves it open. It ends by requiring a panel, which callers then use
    // without a check of their own.
    void openMenu()
    {
        if (!engine->showSystemPopover())
            click(menu->logoButton());
        drainMainThread();
        ASSERT_TRUE(menu->menuPanel());
    }

    // Filters the whole request log by method, whatever the path, so a DELETE sent to a wrong
    // address is counted too. The log runs from the start of the test unless it is cleared.
    std::vector<TestService::ReceivedRequest> deletions() const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : service.requests())
            if (r.method == "DELETE")
                out.push_back(r);
        return out;
    }

    // Runs the toast's confirm handler. The toast is kept in a local while the handler runs,
    // because confirming can put another toast in its place, as the first deletion question does.
    // A toast without such a handler fails the check instead of calling an empty function.
    void confirmToast()
    {
        const auto toast = engine->currentToast();
        ASSERT_TRUE(toast && toast->item().manualDismiss);
        toast->item().manualDismiss();
    }
    // The counterpart for the cancel handler, which a toast may lack even when it can be
    // confirmed.
    void cancelToast()
    {
        const auto toast = engine->currentToast();
        ASSERT_TRUE(toast && toast->item().cancelDismiss);
        toast->item().cancelDismiss();
    }

    std::unique_ptr<MainMenuView> menu;
};

// nameLess has to be a strict order for sorting, so equal names must give false in both
// directions, including names that are equal only once their accents are composed.
TEST(BusinessNames, SortByCanonicalCodePointsWithAProperPrefixFirst)
{
    struct Case {
        std::string a, b;
        bool less;
    };
    // Capitals come first because A is U+0041 and a is U+0061. "Cafe" with a combining accent
    // against "Cafz" shows why composing matters: uncomposed, e (U+0065) would sort before z
    // (U+007A), but the composed letter is U+00E9 and sorts after it. In the last case U+FF21 is
    // below U+1F600, while in UTF-16 the emoji starts with the unit D83D and would wrongly come
    // first.
    const Case cases[] = {
        {"Alpha", "alpha", true},
        {"alpha", "beta", true},
        {"beta", "Alpha", false},
        {"Alp", "Alpha", true},
        {"Alpha", "Alp", false},
        {"Alpha", "Alpha", false},
        {"Caf\u00e9", "Cafe\u0301", false},
        {"Cafe\u0301", "Caf\u00e9", false}, // canonically equal
        {"Cafe\u0301", "Cafz", false},      // é (U+00E9) sorts after z once composed
        {"\uFF21", "\U0001F600", true},     // code points, not UTF-16 units
    };
    for (const Case &c : cases)
        EXPECT_EQ(BusinessActionsView::nameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

// Follows one picker from its sorted rows through a change of active business to the dashboard.
// The choice is made by emitting activated directly, since QComboBox emits that signal for a
// user's choice and not for a change of index made in code.
TEST_F(AccountMenu, TheBusinessSectionListsTheMembershipsSortedAndOpensTheDashboard)
{
    openMenu();
    auto *section = menu->menuPanel()->findChild<BusinessActionsView *>();
    ASSERT_TRUE(section);
    QComboBox *picker = section->picker();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("alpha"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("beta"));
    EXPECT_EQ(picker->itemData(2, Qt::UserRole + 1).toString(), QString()) << "no legal name: an empty line";
    // The first membership in the record's order is active, though it is not the first row.
    ASSERT_TRUE(network->activeBusiness());
    EXPECT_EQ(network->activeBusiness()->displayName, "beta");
    EXPECT_EQ(picker->currentIndex(), 2);

    // An active copy that differs from the membership's in another field still shows as its row.
    Business::Micro older = *network->activeBusiness();
    older.legalName = "Beta Old Name Ltd";
    network->setActiveBusiness(older);
    drainMainThread();
    // Looked up again instead of reusing the old pointer, as the section may build a new picker
    // when the active business changes.
    picker = section->picker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentIndex(), 2);

    // Picking a row makes it active and leaves the menu open.
    picker->activated(1);
    drainMainThread();
    EXPECT_EQ(network->activeBusiness()->displayName, "alpha");
    EXPECT_TRUE(engine->showSystemPopover());

    // The id ending in C belongs to "alpha", the row just picked, so the request proves that the
    // dashboard opens for the new choice. The 404 is enough because only the outgoing request is
    // checked.
    service.on("GET", "/business/private/00000000-0000-4000-8000-00000000000C", TestService::Reply::json("{}", 404));
    click(rowTitled(*menu->menuPanel(), QStringLiteral("Business Manager")));
    drainMainThread();
    EXPECT_FALSE(engine->showSystemPopover());
    const NavigationViewMode *page = engine->navigationViewMode();
    ASSERT_TRUE(page);
    EXPECT_TRUE(std::holds_alternative<NavigationViewMode::BusinessViewPersonal>(page->page()));
    // The page is open before its request has necessarily arrived, so the call is waited for
    // before it is read.
    ASSERT_TRUE(waitFor([&] { return !calls().empty(); }));
    EXPECT_EQ(calls().front().method, "GET");
    EXPECT_EQ(calls().front().path, "/business/private/00000000-0000-4000-8000-00000000000C");
    EXPECT_EQ(calls().front().header("Authorization"), "Bearer tok-123");
}

// Walks all widgets of the panel and measures each one that shows text, so new rows are covered
// without changing the test.
TEST_F(AccountMenu, EveryRowOfTheOpenMenuFitsItsPanelUncut)
{
    openMenu();
    QWidget *panel = menu->menuPanel();
    ASSERT_LE(panel->width(), MainMenuView::menuWidth);
    QStringList seen;
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(panel))
            continue;
        // The branches run from the special to the general. A menu row is asked for its title, a
        // button without text falls through, and a label directly inside a button is left out
        // because the button is measured as a whole.
        QString text;
        if (auto *row = qobject_cast<MainMenuButton *>(widget))
            text = row->title();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget);
                 label && !qobject_cast<QAbstractButton *>(label->parent()))
            text = label->text();
        else if (auto *picker = qobject_cast<QComboBox *>(widget))
            text = picker->currentText();
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(text.toStdString());
        seen << text;
        const QRect inPanel(widget->mapTo(panel, QPoint(0, 0)), widget->size());
        EXPECT_GE(inPanel.left(), 0);
        // QRect::right() is left plus width minus one, on both sides of the comparison, so a
        // widget that ends exactly at the panel's edge passes.
        EXPECT_LE(inPanel.right(), panel->rect().right()) << "cut off at the panel's trailing edge";
        // Not squeezed below what its text needs (a picker needs room for its current row at least).
        const int needed = qobject_cast<QComboBox *>(widget) ? widget->fontMetrics().horizontalAdvance(text)
                                                             : widget->sizeHint().width();
        // A picker is held only to its current text, since its size hint can allow for entries
        // wider than the one on show.
        EXPECT_GE(widget->width(), needed);
    }
    // Guards the loop above, which would pass without measuring anything if no text were found.
    for (const char *text : {"Your Saves", "Business Manager", "Create Showcase", "Sign Out", "Register Business",
                             "Clear Cache", "Privacy", "Terms", "Account", "Support"})
        EXPECT_TRUE(seen.contains(QLatin1String(text))) << text;
}

// The red page is a child of the menu and is lowered beneath its siblings, so the panel is drawn
// over it and the grabbed image contains both.
TEST_F(AccountMenu, TheOpenPanelShowsWhatLiesBeneathThroughItsBlur)
{
    // A red page under the menu: through the panel's blur, its empty lower part is tinted red. A panel
    // content that fills its background hides the blur and, taken as opaque, leaves stale pixels under
    // the panel's rounded corner.
    auto *page = new QWidget(menu.get());
    QPalette red = page->palette();
    red.setColor(QPalette::Window, Qt::red);
    page->setPalette(red);
    page->setAutoFillBackground(true);
    page->setGeometry(menu->rect());
    page->lower();
    page->show();
    openMenu();
    const QWidget *panel = menu->menuPanel();
    const QImage shown = menu->grab().toImage();
    // Samples the middle of the panel, 40 pixels above its bottom edge. White or grey has equal
    // red and green, so requiring red to lead by more than 40 fails for a plain opaque background.
    const QColor below = shown.pixelColor(panel->geometry().center().x(), panel->geometry().bottom() - 40);
    EXPECT_GT(below.red(), below.green() + 40) << below.name().toStdString();
}

// Both rows lead to the same sign-in screen: one by ending the session, the other directly. Each
// round sets the user and the base view itself, so it doesn't depend on what the previous round
// left.
TEST_F(AccountMenu, TheSessionRowSignsOutOrOpensTheSignInScreen)
{
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        network->setUser(signedIn ? std::optional(memberUser()) : std::nullopt);
        engine->setBaseViewMode(BaseViewMode::main(engine::MainViewMode::map));
        drainMainThread();
        openMenu();
        // Both titles are checked in each round, so a panel showing the two rows together, or
        // neither, fails.
        EXPECT_EQ(rowTitled(*menu->menuPanel(), QStringLiteral("Sign Out")) != nullptr, signedIn);
        EXPECT_EQ(rowTitled(*menu->menuPanel(), QStringLiteral("Sign In")) != nullptr, !signedIn);
        click(rowTitled(*menu->menuPanel(), signedIn ? QStringLiteral("Sign Out") : QStringLiteral("Sign In")));
        drainMainThread();
        EXPECT_FALSE(engine->showSystemPopover());
        EXPECT_EQ(engine->baseViewMode(), BaseViewMode::onboarding(engine::OnboardMode::auth(engine::AuthMode::login)));
        EXPECT_FALSE(network->personal());
        // The way back leads to where the menu was opened.
        network->leaveSignIn();
        EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(engine::MainViewMode::map));
    }
}

// Builds the section on its own, outside the menu, once for each combination of user, memberships
// and active business.
TEST_F(AccountMenu, TheSectionShowsOnlyWhatItsConditionsAllow)
{
    struct Case {
        const char *name;
        bool signedIn, memberships, active;
        std::vector<QString> rows;
        bool picker;
    };
    // Together the cases separate the conditions: "Your Saves" follows the signed-in user, the two
    // business rows follow the active business, and the picker appears only with memberships. The
    // last case is signed out yet has an active business, which shows that those rows don't depend
    // on the user.
    const Case cases[] = {
        {"signed out", false, false, false, {}, false},
        {"signed in, no teams", true, false, false, {QStringLiteral("Your Saves")}, false},
        {"member",
         true,
         true,
         true,
         {QStringLiteral("Your Saves"), QStringLiteral("Business Manager"), QStringLiteral("Create Showcase")},
         true},
        {"active without membership",
         false,
         false,
         true,
         {QStringLiteral("Business Manager"), QStringLiteral("Create Showcase")},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. The active business is set again after the user,
        // because signing in can itself make the first membership active and would override the
        // case's value.
        network->setActiveBusiness(std::nullopt);
        User::Personal user = memberUser();
        if (!c.memberships)
            user.businessTeams.reset();
        network->setUser(c.signedIn ? std::optional(user) : std::nullopt);
        network->setActiveBusiness(c.active ? std::optional(memberUser().businessTeams->front().global.business)
                                            : std::nullopt);
        // The last argument pairs a getter that always answers true with a setter that drops the
        // value.
        BusinessActionsView section(*network, *engine, {[] { return true; }, [](const bool &) {}});
        section.show();
        std::vector<QString> rows;
        for (MainMenuButton *row : section.findChildren<MainMenuButton *>())
            rows.push_back(row->title());
        // Compares the full list, so an extra row or a different order fails as well as a missing
        // one.
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(section.picker() != nullptr, c.picker);
    }
}

// Cancels at the first question, then at the second, and only then confirms both, once with a
// failing service and once with a working one.
TEST_F(AccountMenu, DeletingTheAccountAsksTwiceAndSendsOneDeleteOnlyAfterBoth)
{
    openMenu();
    // A working reply is ready even though nothing should be sent yet; deletions() would show a
    // request that slipped out.
    service.on("DELETE", "/v1/users", TestService::Reply::json("{}", 200));
    menu->deleteAccount();
    drainMainThread();
    ASSERT_TRUE(engine->currentToast());
    EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Please confirm"));
    cancelToast();
    drainMainThread();
    EXPECT_FALSE(engine->currentToast());

    menu->deleteAccount();
    drainMainThread();
    confirmToast();
    drainMainThread();
    EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Delete user account"));
    cancelToast();
    drainMainThread();
    EXPECT_TRUE(deletions().empty());
    EXPECT_TRUE(engine->showSystemPopover()) << "cancelling leaves the menu open";

    // The failure has to come first: success signs the user out, which would leave no account for
    // another round.
    for (const int status : {500, 200}) {
        SCOPED_TRACE(status);
        // Empties the log so that the count of one below covers this round alone.
        service.clearLog();
        service.on("DELETE", "/v1/users", TestService::Reply::json("{}", status));
        menu->deleteAccount();
        drainMainThread();
        confirmToast();
        drainMainThread();
        confirmToast();
        // Both questions carry a manualDismiss handler and the result toast has none, so its
        // absence tells the answer apart from a question still on show.
        ASSERT_TRUE(waitFor([&] {
            const auto toast = engine->currentToast();
            return toast && !toast->item().manualDismiss;
        }));
        drainMainThread();
        ASSERT_EQ(deletions().size(), 1u);
        EXPECT_EQ(deletions().front().header("Authorization"), "Bearer tok-123");
        if (status == 200) {
            EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Account deleted."));
            // The user may be cleared after the result toast appears, so this is waited for before
            // the menu and base view are checked.
            ASSERT_TRUE(waitFor([&] { return !network->personal(); }));
            drainMainThread();
            EXPECT_FALSE(engine->showSystemPopover());
            EXPECT_FALSE(network->activeBusiness());
            const auto base = engine->baseViewMode();
            ASSERT_TRUE(base);
            EXPECT_EQ(base->kind(), BaseViewMode::Kind::onboarding);
        } else {
            EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Account Not Deleted"));
            EXPECT_TRUE(network->personal()) << "still signed in";
            EXPECT_TRUE(engine->showSystemPopover());
        }
    }
}

// The two website links open an overlay, while "Register Business" pushes a page of the app; both
// ways must close the menu.
TEST_F(AccountMenu, LinksOpenTheWebsiteOverTheWindowAndCloseTheMenu)
{
    for (const auto &[text, path] : {std::pair{QStringLiteral("Privacy"), QStringLiteral("/privacy")},
                                     {QStringLiteral("Terms"), QStringLiteral("/terms")}}) {
        SCOPED_TRACE(text.toStdString());
        openMenu();
        click(linkTitled(*menu->menuPanel(), text));
        drainMainThread();
        const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->kind, OverlayViewMode::Kind::website);
        EXPECT_EQ(overlay->url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(overlay->url.path(), path);
        EXPECT_FALSE(engine->showSystemPopover());
        // Removes the overlay so that the next round can't find the previous one.
        engine->setOverlayView(nullptr);
    }

    openMenu();
    click(linkTitled(*menu->menuPanel(), QStringLiteral("Register Business")));
    drainMainThread();
    EXPECT_FALSE(engine->showSystemPopover());
    ASSERT_TRUE(engine->navigationViewMode());
    EXPECT_TRUE(std::holds_alternative<NavigationViewMode::BusinessCreate>(engine->navigationViewMode()->page()));
    EXPECT_TRUE(menu->backButton()) << "the bar shows the page's back button";
}

// Takes one view through a signed-in bar, a showcase page, the menu opened and closed over it, the
// way back, and signing out. The order matters, as each step starts from the state the one before
// it left.
TEST_F(AccountMenu, TheBarShowsTheUserOrThePageAndTurnsTransparentOverAViewedShowcase)
{
    ASSERT_TRUE(menu->profileButton());
    EXPECT_EQ(menu->profileButton()->findChild<QLabel *>(QStringLiteral("profileName"))->text(),
              QStringLiteral("Ingrid Holm"));
    EXPECT_TRUE(menu->isHeaderOpaque());

    engine->pushPage(NavigationViewMode(NavigationViewMode::ShowcaseView{}));
    drainMainThread();
    EXPECT_FALSE(menu->profileButton());
    ASSERT_TRUE(menu->backButton());
    EXPECT_FALSE(menu->isHeaderOpaque());
    openMenu();
    EXPECT_TRUE(menu->isHeaderOpaque()) << "an open menu makes the bar opaque";
    // With the menu open, the same logo button closes it, and the bar must go back to transparent
    // because the showcase is still beneath.
    click(menu->logoButton());
    drainMainThread();
    EXPECT_FALSE(menu->menuPanel());
    EXPECT_FALSE(menu->isHeaderOpaque());

    click(menu->backButton());
    drainMainThread();
    EXPECT_FALSE(engine->navigationView());
    EXPECT_TRUE(menu->profileButton());

    network->setUser(std::nullopt);
    drainMainThread();
    ASSERT_TRUE(menu->profileButton());
    EXPECT_FALSE(menu->profileButton()->findChild<QLabel *>(QStringLiteral("profileName")));
    // Signed out, the profile's tab offers to sign in.
    click(menu->profileButton());
    drainMainThread();
    // This leads to the personal tab of the main view, not to the login screen that the "Sign In"
    // row opens.
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(engine::MainViewMode::personal));
}
