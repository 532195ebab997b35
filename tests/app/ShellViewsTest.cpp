/*
 * Drives the main window through engine state, menu actions and simulated input, then checks which
 * layers, screens and controls result. Each test opens its own window first, because the content
 * and main view accessors dereference it. Changes go in through the engine's setters or through
 * clicks and keys. The tests then drain the main thread, or poll with waitFor where an animation
 * or the window system decides the moment, before they read the widgets that follow.
 */
#include "tests/app/ShellWindowFixture.h"

#include "widgets/overlay/DocumentOverlay.h"
#include "features/account/AuthView.h"
#include "features/account/MainMenuButton.h"
#include "features/account/MainMenuView.h"
#include "features/account/SignInPromptView.h"
#include "features/discovery/SearchView.h"
#include "features/viewer/DrawerView.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FrozenBlurView.h"
#include "ui-kit/AppPalette.h"
#include "widgets/LoadingIndefiniteView.h"
#include "widgets/MarkdownView.h"
#include "platform/markdown/MarkdownTextView.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextDocument>

using engine::AuthMode;
using engine::BaseViewMode;
using engine::MainViewMode;
using engine::OnboardMode;
using Page = engine::NavigationViewMode;
using Kind = SpatialEventBridge::Case;

using ShellWindow = ShellWindowFixture;

TEST_F(ShellWindow, MenusInOrderWithTheirShortcutAndCommands)
{
    openWindow();
    std::vector<SpatialEventBridge> sent;
    // The handler writes to sent by reference. Locals are destroyed in reverse order, so declaring
    // sent first keeps it alive for as long as subscription exists.
    auto subscription = app->spatial().event().subscribe([&](const SpatialEventBridge &e) { sent.push_back(e); });

    // One row per action, in menu bar order, so an action's position in the flattened menus picks
    // its row. An empty shortcut states that the action must have none.
    struct Item {
        const char *menu;
        const char *text; // null: separator
        QKeySequence shortcut;
        std::optional<Kind> command;
    };
    // Both billboard rows expect the same kind, so this table can't tell enabling from disabling.
    // MenuCommandsCarryTheirValues checks the flag that separates them.
    const Item expected[] = {
        {"Debug", "Toggle Clipping Plane", {}, Kind::toggleClippingPlane},
        {"Debug", "Enable Billboards", {}, Kind::renderTourBillboards},
        {"Debug", "Disable Billboards", {}, Kind::renderTourBillboards},
        {"Spatial", "Capture Snapshot...", QKeySequence(QStringLiteral("Ctrl+Shift+S")), Kind::takeSnapshot},
        {"Spatial", nullptr, {}, std::nullopt},
        {"Spatial", "Toggle Debug Mode", {}, Kind::showStatistics},
    };
    QStringList menus;
    std::vector<QAction *> actions;
    // Flattens the menus into one list: Debug's three actions take indexes 0 to 2 and Spatial's
    // take 3 to 5, the separator at 4 counting as an action.
    for (QAction *menu : window->menuBar()->actions()) {
        menus << menu->text();
        for (QAction *action : menu->menu()->actions())
            actions.push_back(action);
    }
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Debug"), QStringLiteral("Spatial")}));
    // Stops the test on a mismatch, because the loop indexes expected by the action's position: a
    // seventh action would read past the six rows.
    ASSERT_EQ(actions.size(), std::size(expected));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Item &item = expected[i];
        QAction *action = actions[i];
        // Relies on each action, separators included, being a child of its menu; with another kind
        // of parent the cast gives null.
        EXPECT_EQ(qobject_cast<QMenu *>(action->parent())->title(), QString::fromLatin1(item.menu));
        if (!item.text) {
            EXPECT_TRUE(action->isSeparator());
            // Leaves before the trigger, since a separator's row holds no command to dereference.
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromLatin1(item.text));
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.text;
        // Emptied for each action, so that the count of one below belongs to this trigger alone
        // and also catches an action that sends twice.
        sent.clear();
        action->trigger();
        ASSERT_EQ(sent.size(), 1u) << item.text;
        EXPECT_EQ(sent[0].kind(), *item.command) << item.text;
    }
}

TEST_F(ShellWindow, MenuCommandsCarryTheirValues)
{
    openWindow();
    std::vector<SpatialEventBridge> sent;
    auto subscription = app->spatial().event().subscribe([&](const SpatialEventBridge &e) { sent.push_back(e); });
    // Menu 0 is Debug. Its action 0 is the clipping plane, so 1 enables the billboards and 2
    // disables them; a new action placed above them would shift these positions.
    QList<QAction *> debug = window->menuBar()->actions().at(0)->menu()->actions();
    debug.at(1)->trigger();
    debug.at(2)->trigger();
    // Events are kept in trigger order, so index 0 is the enabling one. The exact count has to
    // hold before either is indexed.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].as<SpatialEventBridge::RenderTourBillboards>()->shown);
    EXPECT_FALSE(sent[1].as<SpatialEventBridge::RenderTourBillboards>()->shown);
}

TEST_F(ShellWindow, RootLayersFollowTheBaseViewAndThePage)
{
    openWindow();
    // base and page are the inputs, page opening a navigation page over the base view. The other
    // flags say what must then be there, and what names the row in a failure message.
    struct Case {
        const char *what;
        BaseViewMode base;
        bool page;
        bool accountMenu;
        bool tabBar;
        bool home, map, loading;
        bool signIn;
    };
    // The page row expects the same layers as the plain home feed: a page changes who takes the
    // mouse, not which layers count as shown. Loading keeps the account menu but loses the tab
    // bar, and onboarding loses both.
    const Case cases[] = {
        {"home feed", BaseViewMode::main(MainViewMode::curation), false, true, true, true, false, false, false},
        {"home feed under a page", BaseViewMode::main(MainViewMode::curation), true, true, true, true, false, false,
         false},
        {"map", BaseViewMode::main(MainViewMode::map), false, true, true, false, true, false, false},
        {"showcases tab", BaseViewMode::main(MainViewMode::showcases), false, true, true, false, false, false, false},
        {"profile without user", BaseViewMode::main(MainViewMode::personal), false, true, true, false, false, false,
         false},
        {"loading", BaseViewMode::loading(), false, true, false, false, false, true, false},
        {"onboarding", BaseViewMode::onboarding(OnboardMode::onboarding()), false, false, false, false, false, false,
         false},
        {"sign-in", BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)), false, false, false, false, false,
         false, true},
    };
    for (const Case &c : cases) {
        setBaseView(c.base); // closes any page
        if (c.page) {
            // Has to come after setBaseView(), which would close the page again.
            app->engine().setNavigationView(std::make_shared<Page>(Page::None{}));
            drainMainThread();
        }
        // The account menu, tab bar and sign-in layer come and go with the state, so they are
        // tested for null. The feed, map, loading and profile layers are dereferenced for every
        // row, so they must exist throughout and are asked whether they are shown.
        EXPECT_EQ(content().accountMenuLayer() != nullptr, c.accountMenu) << c.what;
        EXPECT_EQ(mainView().tabBar() != nullptr, c.tabBar) << c.what;
        EXPECT_EQ(MainView::isShown(*mainView().homeFeedLayer()), c.home) << c.what;
        EXPECT_EQ(MainView::isShown(*mainView().mapLayer()), c.map) << c.what;
        EXPECT_EQ(MainView::isShown(*mainView().loadingLayer()), c.loading) << c.what;
        EXPECT_TRUE(qobject_cast<LoadingIndefiniteView *>(mainView().loadingLayer()));
        EXPECT_EQ(mainView().signInLayer() != nullptr, c.signIn) << c.what;
        // Nobody is signed in: the profile's layer offers to sign in.
        ASSERT_TRUE(qobject_cast<SignInPromptView *>(mainView().profileLayer())) << c.what;
        // Worked out from the base view instead of a column of its own; it is true for the
        // "profile without user" row alone.
        EXPECT_EQ(MainView::isShown(*mainView().profileLayer()), c.base == BaseViewMode::main(MainViewMode::personal))
            << c.what;
        // The two attributes must be opposites: with a page open the main view lets the mouse
        // through, and without one the navigation stack does. Exactly one of them therefore takes
        // a click.
        EXPECT_EQ(mainView().testAttribute(Qt::WA_TransparentForMouseEvents), c.page) << c.what;
        EXPECT_EQ(content().navigationStack()->testAttribute(Qt::WA_TransparentForMouseEvents), !c.page) << c.what;
        // The loading and onboarding rows have no bar to ask. Among the rows that do, the
        // showcases tab is the one for which currentTab() must be empty, as the bar marks no tab
        // for it.
        if (mainView().tabBar()) {
            EXPECT_EQ(mainView().tabBar()->currentTab().has_value(), c.base.tab() == MainViewMode::curation
                                                                         || c.base.tab() == MainViewMode::map
                                                                         || c.base.tab() == MainViewMode::personal)
                << c.what;
        }
    }
    // The last row left the sign-in screen up, so the feed is restored before the fades are
    // checked.
    setBaseView(BaseViewMode::main(MainViewMode::curation));
    // Under a page the base view fades out and is then not drawn at all (no effect left on it, no hidden
    // layer painting); closing the page brings it back, drawn directly again.
    app->engine().setNavigationView(std::make_shared<Page>(Page::None{}));
    drainMainThread();
    // Polled, since the fade may end well after the drain. Both conditions must hold at the same
    // moment: a view that is hidden but still carries its effect has not finished.
    EXPECT_TRUE(waitFor([&] { return mainView().isHidden() && !mainView().graphicsEffect(); }));
    app->engine().setNavigationView(nullptr);
    EXPECT_TRUE(waitFor([&] { return mainView().isVisible() && !mainView().graphicsEffect(); }));
    // The layers of the tabs not shown are hidden, not merely transparent.
    EXPECT_TRUE(waitFor([&] { return mainView().mapLayer()->isHidden() && mainView().loadingLayer()->isHidden(); }));
    EXPECT_TRUE(mainView().homeFeedLayer()->isVisible());
    // The shown layer carries its effect only while it animates.
    EXPECT_TRUE(waitFor([&] { return !mainView().homeFeedLayer()->graphicsEffect(); }));
}

// A window made tiny keeps the size its layout needs, so no control lies on another.
TEST_F(ShellWindow, TheWindowKeepsTheSizeItsLayoutNeeds)
{
    openWindow();
    // The window's minimum is what its content needs, menu bar included.
    const QSize smallest = window->minimumSize();
    // The width may equal what the content needs, but the height must exceed it, because the menu
    // bar takes its share above the central widget.
    EXPECT_GE(smallest.width(), window->centralWidget()->minimumWidth());
    EXPECT_GT(smallest.height(), window->centralWidget()->minimumHeight());
    // QWidget::resize() raises each dimension to the minimum at once, so no waiting is needed: 300
    // x 200 becomes smallest, while 1280 x 800 lies above it and passes unchanged.
    window->resize(300, 200);
    EXPECT_EQ(window->size(), smallest);
    window->resize(1280, 800);
    EXPECT_EQ(window->size(), QSize(1280, 800));
    // Made small from outside, as with no window manager to hold it to its minimum, it takes that back.
    window->windowHandle()->resize(300, 200);
    // Polled because this request goes through the window system, and the correction follows only
    // when the new size is reported back.
    EXPECT_TRUE(waitFor([&] { return window->size() == smallest; })) << window->width() << " x " << window->height();
}

TEST_F(ShellWindow, TabBarSitsCentredAtTheBottom)
{
    openWindow();
    TabBarView *bar = mainView().tabBar();
    ASSERT_TRUE(bar);
    const QRect geometry = bar->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a bar touching the lower edge of a
    // view 800 high ends at 799.
    EXPECT_EQ(geometry.bottom(), mainView().height() - 1);
    // One pixel of slack covers integer rounding. A bar 300 wide in a view 1000 wide spans 350 to
    // 649, whose centre comes out as 499 against 500.
    EXPECT_LE(std::abs(geometry.center().x() - mainView().width() / 2), 1);
    EXPECT_LT(geometry.width(), 400);
    window->resize(1800, 900);
    drainMainThread();
    // geometry is a copy taken before the window was widened. The same width and a new middle tell
    // a centred bar from one that stretches with the window.
    EXPECT_EQ(bar->width(), geometry.width());
    EXPECT_LE(std::abs(bar->geometry().center().x() - mainView().width() / 2), 1);
}

TEST_F(ShellWindow, AtItsSmallestTheWindowKeepsItsControlsApart)
{
    openWindow();
    // A titled page gives the top bar its back button and title label, which the assertion below
    // requires and which are compared with the search pane.
    app->engine().setNavigationView(std::make_shared<Page>(
        Page::Markdown{QStringLiteral("Text"), QStringLiteral("Granary Mews"), QStringLiteral("Marrow Build Co.")}));
    // Made tiny, the window stays at its minimum size.
    window->resize(400, 300);
    // The content may take its new size later than the window; measuring sooner would compare
    // positions left over from the old layout.
    ASSERT_TRUE(waitFor([&] { return content().size() == window->centralWidget()->size(); }));
    drainMainThread();
    MainMenuView *bar = content().accountMenuLayer();
    ASSERT_TRUE(bar && bar->backButton() && bar->titleLabel());
    // The controls and the search pane can have different parents, so their rectangles are mapped
    // into the content's coordinates before they are compared.
    const auto inContent = [&](const QWidget *widget) {
        return QRect(widget->mapTo(&content(), QPoint(0, 0)), widget->size());
    };
    const QRect search = inContent(content().searchPane());
    for (const QWidget *control :
         {static_cast<const QWidget *>(bar->backButton()), static_cast<const QWidget *>(bar->titleLabel()),
          static_cast<const QWidget *>(bar->logoButton())})
        EXPECT_FALSE(inContent(control).intersects(search)) << control->metaObject()->className();
    // A showcase's drawer, at its tall height and inset, lies below the top bar.
    EXPECT_GE(content().height() - 2 * defaultPadding - DrawerView::sheetMaxHeight, globalPageTopPadding);
}

TEST_F(ShellWindow, NavigationPagesDrawTheirScreenOverTheBackground)
{
    openWindow();
    // Gives an empty string both for no screen and for a screen that is not a label, so a wrong
    // screen fails the comparison instead of being dereferenced.
    auto screenText = [&] {
        auto *label = qobject_cast<QLabel *>(content().navigationStack()->screen());
        return label ? label->text() : QString();
    };
    EXPECT_FALSE(content().navigationStack()->screen());
    app->engine().setNavigationView(std::make_shared<Page>(Page::None{}));
    drainMainThread();
    EXPECT_EQ(screenText(), QStringLiteral("Default view"));
    app->engine().setNavigationView(std::make_shared<Page>(Page::UserEdit{}));
    drainMainThread();
    EXPECT_EQ(screenText(), QStringLiteral("Edit User"));
    // The background is the palette's bgOff wherever the page's screen leaves room.
    const QImage grab = content().navigationStack()->grab().toImage();
    // The colour is resolved for the scheme in force, so the check holds whether the test runs in
    // light or dark.
    EXPECT_EQ(grab.pixelColor(5, 5), app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
    // An announcement's page shows its text, an empty item before a paragraph included.
    app->engine().setNavigationView(std::make_shared<Page>(Page::Markdown{
        QStringLiteral("## What is new\n\n-\n\nTours remember the light."), QStringLiteral("News"), std::nullopt}));
    drainMainThread();
    auto *markdown = qobject_cast<MarkdownView *>(content().navigationStack()->screen());
    ASSERT_TRUE(markdown);
    // geometry() is relative to the parent and rect() starts at 0, 0, so equality means the screen
    // fills the whole stack.
    EXPECT_EQ(markdown->geometry(), content().navigationStack()->rect());
    // Plain text drops the Markdown marks, so the heading is looked for without its ##. Using
    // contains() leaves open how the empty item itself is rendered.
    const QString shown = markdown->textView()->document()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("What is new")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Tours remember the light.")));
    app->engine().setNavigationView(nullptr);
    drainMainThread();
    EXPECT_FALSE(content().navigationStack()->screen());
}

TEST_F(ShellWindow, ScrimTapClosesThePopoverAndUnblurs)
{
    openWindow();
    EXPECT_FALSE(content().scrim());
    app->engine().setShowSystemPopover(true);
    drainMainThread();
    ASSERT_TRUE(content().scrim());
    // contentBlurRadius() already gives the target after the drain, while the blur view's own
    // radius() may still be on its way and is waited for below.
    EXPECT_EQ(content().contentBlurRadius(), ContentView::popoverBlurRadius);
    EXPECT_EQ(content().scrim()->geometry(), content().rect());
    // A blurred still stands for the content, which is neither drawn through an effect nor drawn at all.
    FrozenBlurView &blur = *content().contentBlur();
    EXPECT_TRUE(waitFor([&] { return blur.radius() == ContentView::popoverBlurRadius; }));
    EXPECT_TRUE(blur.isVisible());
    EXPECT_EQ(blur.geometry(), content().rect());
    EXPECT_FALSE(content().mainView()->parentWidget()->graphicsEffect());
    QTest::mouseClick(content().scrim(), Qt::LeftButton, {}, QPoint(640, 300));
    // The engine's flag has to drop during the click itself; the scrim goes only once the main
    // thread has been drained.
    EXPECT_FALSE(app->engine().showSystemPopover());
    drainMainThread();
    EXPECT_FALSE(content().scrim());
    EXPECT_EQ(content().contentBlurRadius(), 0);
    // The blur view must outlive the popover: it is hidden and gives up its still, but the
    // reference taken above is used here after the scrim has gone.
    EXPECT_TRUE(waitFor([&] { return blur.isHidden() && !blur.isFrozen(); }));
}

TEST_F(ShellWindow, PdfOverlayClosesByItsControlAndByEscape)
{
    openWindow();
    DocumentOverlay &document = window->rootOverlay()->documentOverlay();
    // No such file is needed, since the overlay must build its view and close control whether or
    // not a document can be read.
    const QUrl pdf = QUrl::fromLocalFile(QStringLiteral("/nonexistent/brochure.pdf"));
    app->engine().setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, pdf));
    drainMainThread();
    ASSERT_TRUE(document.pdfView() && document.closeButton());
    QTest::mouseClick(document.closeButton(), Qt::LeftButton, {}, document.closeButton()->rect().center());
    EXPECT_FALSE(app->engine().overlayView());
    drainMainThread();
    EXPECT_FALSE(document.pdfView());

    // Opened afresh, so that Escape is tested apart from the close button that ended the first
    // showing.
    app->engine().setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, pdf));
    drainMainThread();
    ASSERT_TRUE(document.pdfView());
    // Sent to the main window and not to the PDF view, so closing must not depend on the overlay
    // receiving the key itself.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(app->engine().overlayView());
}

TEST_F(ShellWindow, WebOverlayOfAnotherSchemeShowsNothing)
{
    openWindow();
    DocumentOverlay &document = window->rootOverlay()->documentOverlay();
    // A local file, a script and inline data stand for the schemes a website overlay must not
    // open. The checks cover each widget it could have built, the close control included.
    for (const char *url : {"file:///etc/hosts", "javascript:alert(1)", "data:text/html,hi"}) {
        app->engine().setOverlayView(
            std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website, QUrl(QString::fromLatin1(url))));
        drainMainThread();
        EXPECT_FALSE(document.webPage()) << url;
        EXPECT_FALSE(document.webText()) << url;
        EXPECT_FALSE(document.closeButton()) << url;
        // With nothing to show, the layer has to let the mouse through, or an invisible overlay
        // would swallow clicks meant for the content below.
        EXPECT_TRUE(document.testAttribute(Qt::WA_TransparentForMouseEvents)) << url;
    }
}

TEST_F(ShellWindow, TabBarButtonsSwitchTabsAndProfileOffersToSignIn)
{
    openWindow();
    TabBarView *bar = mainView().tabBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->currentTab(), TabBarView::Tab::home);
    bar->button(TabBarView::Tab::map)->click();
    // The bar is waited for first, then the engine's base view must agree with it, so the two
    // cannot drift apart.
    ASSERT_TRUE(waitFor([&] { return bar->currentTab() == TabBarView::Tab::map; }));
    EXPECT_EQ(*app->engine().baseViewMode(), BaseViewMode::main(MainViewMode::map));

    // Signed out, the profile's tab offers to sign in.
    bar->button(TabBarView::Tab::profile)->click();
    ASSERT_TRUE(waitFor([&] { return bar->currentTab() == TabBarView::Tab::profile; }));
    drainMainThread();
    EXPECT_TRUE(MainView::isShown(*mainView().profileLayer()));
    EXPECT_TRUE(qobject_cast<SignInPromptView *>(mainView().profileLayer()));
    // Visiting the profile while signed out is an ordinary state, not an error, so no notice may
    // appear.
    EXPECT_TRUE(notices->messages.isEmpty());
    // No user, no picture: the placeholder symbol stands in.
    EXPECT_FALSE(bar->profilePicture()->hasImage());
    EXPECT_TRUE(bar->profilePicture()->placeholder());
}

TEST_F(ShellWindow, SignedOutTheMenuAndTheProfileLeadToSignInAndItsCloseAndEscapeLeadBack)
{
    openWindow();
    const BaseViewMode signIn = BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login));
    // ASSERT_TRUE returns from this lambda only: a null button fails the test and sends no click,
    // but the caller carries on with its next line.
    const auto click = [](QAbstractButton *button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        drainMainThread();
    };
    // Looked up again on each call, because the sign-in layer exists only while its mode is set; a
    // pointer kept from before could dangle after closing.
    const auto signInScreen = [&] { return qobject_cast<AuthView *>(mainView().signInLayer()); };

    // The account menu's row, from the map: its close button leads back to the map.
    setBaseView(BaseViewMode::main(MainViewMode::map));
    click(content().accountMenuLayer()->logoButton());
    ASSERT_TRUE(content().accountMenuLayer()->menuPanel());
    // The scan picks the Sign In row by its title and checks on the way that no row offers to sign
    // out. If none matches, row stays null and click() reports it.
    MainMenuButton *row = nullptr;
    for (MainMenuButton *candidate : content().accountMenuLayer()->menuPanel()->findChildren<MainMenuButton *>()) {
        EXPECT_NE(candidate->title(), QStringLiteral("Sign Out"));
        if (candidate->title() == QStringLiteral("Sign In"))
            row = candidate;
    }
    click(row);
    EXPECT_EQ(app->engine().baseViewMode(), signIn);
    ASSERT_TRUE(signInScreen());
    EXPECT_TRUE(signInScreen()->isVisible());
    click(signInScreen()->closeButton());
    // The way back leads to the mode that was set before sign-in: the map here, the profile
    // further down. A close that went to one fixed tab would fail one of the two.
    EXPECT_EQ(app->engine().baseViewMode(), BaseViewMode::main(MainViewMode::map));
    EXPECT_FALSE(signInScreen());
    // Sign-in takes the tab bar away, so it is fetched anew and checked before its button is used.
    ASSERT_TRUE(mainView().tabBar());

    // The profile tab's prompt: Escape leads back to it.
    click(mainView().tabBar()->button(TabBarView::Tab::profile));
    auto *prompt = qobject_cast<SignInPromptView *>(mainView().profileLayer());
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    click(prompt->signInButton());
    EXPECT_EQ(app->engine().baseViewMode(), signIn);
    ASSERT_TRUE(signInScreen());
    // The key goes to the email field, where a user would be typing, so this also shows that the
    // field does not keep Escape to itself.
    QTest::keyClick(signInScreen()->field(QStringLiteral("email")), Qt::Key_Escape);
    drainMainThread();
    EXPECT_EQ(app->engine().baseViewMode(), BaseViewMode::main(MainViewMode::personal));
    EXPECT_TRUE(MainView::isShown(*mainView().profileLayer()));
    EXPECT_TRUE(notices->messages.isEmpty());
}
