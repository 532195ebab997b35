/*
 * Checks what a user's page shows and what it sends to the service. The UserPage fixture opens a
 * page on a record held in memory and keeps the loader it shares with the page. Tests act on the
 * profile, then compare the loader's record, the visible notice and menu, and the requests logged
 * by the local service. Replies are scripted before the action that needs them, and results that
 * arrive later are awaited with waitFor.
 */
#include "tests/features/BusinessFixtures.h"

#include "features/account/UserProfileView.h"
#include "features/account/UserView.h"

#include "ui-kit/KitButton.h"

#include <QLabel>
#include <QMenu>

namespace {

// One id feeds both the record and the relationship path, so the scripted reply is reached only
// when the page addresses this user.
constexpr const char *otherID = "0C0C0C0C-0000-4000-8000-00000000000C";

// Only blocked, suspended and banned have a text. A missing relationship and an explicit none both
// give an empty notice, as do following and muted.
TEST(UserViewNotice, FollowsTheRelationship)
{
    struct Case {
        std::optional<RelationshipStatus> relationship;
        QString notice;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {RelationshipStatus::blocked, QStringLiteral("You have blocked this user.")},
        {RelationshipStatus::suspended, QStringLiteral("This user has been suspended.")},
        {RelationshipStatus::banned, QStringLiteral("This user has been banned.")},
        {RelationshipStatus::following, {}},
        {RelationshipStatus::muted, {}},
        {RelationshipStatus::none, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserView::noticeText(c.relationship), c.notice);
}

class UserPage : public BusinessHarness {
protected:
    // Can be called several times in one test: each call replaces the loader and the page, so
    // pointers taken from the former page must not be used afterwards. The page gets the same
    // loader the test holds, which is how a test sees the changes the page makes to the record.
    void open(User::Global user)
    {
        loader = std::make_shared<NetworkLoader<User::Global>>(std::move(user));
        view = std::make_unique<UserView>(loader, *network, *engine);
        view->resize(1100, 900);
        view->show();
    }

    // Another user than the one signed in; without an argument the record carries no relationship
    // at all.
    User::Global other(std::optional<RelationshipStatus> relationship = std::nullopt)
    {
        User::Global user;
        user.micro = person(otherID, "bruno");
        user.relationship = relationship;
        return user;
    }

    // Builds a new menu on each call, so the entries reflect the relationship at that moment. The
    // caller owns what makeMenu returns, hence the unique_ptr.
    QStringList menuEntries()
    {
        QStringList entries;
        std::unique_ptr<QMenu> menu(view->profile()->makeMenu());
        for (QAction *action : menu->actions())
            entries << action->text();
        return entries;
    }

    const std::string relationshipPath = std::string("/v1/user/relationship/") + otherID;
    engine::Loader<User::Global> loader;
    // Declared after the loader and so destroyed before it.
    std::unique_ptr<UserView> view;
};

// Follows one page through both changes, each awaited through the loader's record before the
// notice and the menu are read.
TEST_F(UserPage, BlockThenUnblockChangeTheRelationshipOnStatus200)
{
    signIn();
    // One scripted reply serves both the block and the unblock, as they go to the same path and
    // differ only in the body.
    service.on("PUT", relationshipPath, TestService::Reply::json("{}"));
    open(other());
    ASSERT_TRUE(view->profile()->menuButton());
    EXPECT_EQ(menuEntries(), (QStringList{QStringLiteral("Report"), QStringLiteral("Block")}));

    view->profile()->block();
    ASSERT_TRUE(waitFor([&] { return loader->value()->relationship == RelationshipStatus::blocked; }));
    ASSERT_TRUE(view->notice());
    EXPECT_EQ(view->notice()->text(), QStringLiteral("You have blocked this user."));
    ASSERT_TRUE(view->profile()->menuButton()); // the menu stays usable on the redacted profile
    EXPECT_TRUE(view->profile()->menuButton()->isEnabled());
    EXPECT_EQ(menuEntries(), (QStringList{QStringLiteral("Report"), QStringLiteral("Unblock")}));

    view->profile()->unblock();
    // After unblocking, the relationship is absent from the record, although the body sent says
    // none.
    ASSERT_TRUE(waitFor([&] { return !loader->value()->relationship; }));
    EXPECT_FALSE(view->notice());

    const auto sent = service.requestsTo(relationshipPath);
    ASSERT_EQ(sent.size(), 2u);
    // The body is a bare JSON string, so the quotes are part of what is compared.
    EXPECT_EQ(sent[0].body, "\"blocked\"");
    EXPECT_EQ(sent[1].body, "\"none\"");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer tok-123");
    // Lets pending main-thread work run before the collected notices are compared, in the order
    // they were raised.
    drainMainThread();
    EXPECT_EQ(notices->messages, (QStringList{QStringLiteral("User blocked / You have blocked bruno"),
                                              QStringLiteral("User unblocked / You have unblocked bruno")}));
}

// Status 500 must leave the record, the page and the notices as they were. As there is no change
// to wait for, the test waits until the request has reached the service and then drains the main
// thread.
TEST_F(UserPage, ARefusedBlockChangesNothing)
{
    signIn();
    service.on("PUT", relationshipPath, TestService::Reply::json("{}", 500));
    open(other());
    view->profile()->block();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo(relationshipPath).empty(); }));
    drainMainThread();
    EXPECT_FALSE(loader->value()->relationship);
    EXPECT_FALSE(view->notice());
    EXPECT_TRUE(notices->messages.isEmpty());
}

// Opens three pages: another user signed out, the same user signed in, and the signed-in user's
// own. The menu exists only on the second, and the picture can be changed only on the third.
TEST_F(UserPage, ReportAndBlockNeedSomeoneSignedInAndAnotherUser)
{
    open(other());
    EXPECT_FALSE(view->profile()->menuButton()); // signed out
    // The page is opened again after signing in, so the menu is checked on one that was built with
    // a session.
    signIn();
    open(other());
    EXPECT_TRUE(view->profile()->menuButton());
    EXPECT_FALSE(view->profile()->pictureButton().isEnabled()); // another user's picture is not ours to change
    open(network->personal()->global);
    EXPECT_TRUE(view->profile()->isOwnProfile());
    EXPECT_FALSE(view->profile()->menuButton());
    EXPECT_TRUE(view->profile()->pictureButton().isEnabled());
}

// Banned brings up the notice, while muted does not: a page reopened with that status shows none
// and a saved count of 0.
TEST_F(UserPage, BannedUsersAreRedactedUnderTheirStatus)
{
    signIn();
    open(other(RelationshipStatus::banned));
    ASSERT_TRUE(view->notice());
    EXPECT_EQ(view->notice()->text(), QStringLiteral("This user has been banned."));
    open(other(RelationshipStatus::muted));
    EXPECT_FALSE(view->notice());
    EXPECT_EQ(view->profile()->savedCount().text(), QStringLiteral("0"));
}

// Follows the upload from the chosen file to the session: a slot is requested from /media, the
// picture goes to the slot's storage path, and the user record is then sent with the new address.
TEST_F(UserPage, OwnPictureUploadsAJpegAndUpdatesBothSummaries)
{
    signIn();
    serveSlot("me", "https://content.example/me.jpg");
    // A copy of the session's record with only the picture address changed; the service returns it
    // as the saved user.
    User::Personal answer = *network->personal();
    answer.micro.profilePicURL = "https://content.example/me.jpg";
    service.on("PUT", "/v1/users", TestService::Reply::json(json(answer)));
    open(network->personal()->global);
    view->profile()->pictureButton().click();
    // A PNG is chosen on purpose: the stored body must begin with the JPEG signature, which shows
    // that the picture was converted and not passed through.
    choose(pictureFile("PNG"));
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/v1/users").empty(); }));
    const auto put = Json::parse(service.requestsTo("/v1/users").front().body);
    // The address occurs twice in the record, in the personal summary and in the one inside
    // global, and both must carry the new value.
    EXPECT_EQ(put["personal"]["micro"]["profilePicURL"], "https://content.example/me.jpg");
    EXPECT_EQ(put["personal"]["global"]["micro"]["profilePicURL"], "https://content.example/me.jpg");
    EXPECT_FALSE(put.contains("password"));
    EXPECT_EQ(service.requestsTo("/storage/me").front().body.substr(0, 3), std::string("\xFF\xD8\xFF"));
    const auto slot = Json::parse(service.requestsTo("/media").front().body);
    EXPECT_EQ(slot["mediaType"], "profilePic");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(slot["filename"].get<std::string>().rfind("ada_profile_pic_", 0), 0u);
    // The request is logged before its reply has been handled, so the session's own record needs a
    // second wait.
    ASSERT_TRUE(waitFor([&] { return network->personal()->micro.profilePicURL == "https://content.example/me.jpg"; }));
}

// Clicks the website button for five addresses. Only http and https ones may open an overlay;
// other schemes and a text without a scheme must leave it empty.
TEST_F(UserPage, WebsitesOpenOnlyOverHttp)
{
    signIn();
    struct Case {
        const char *website;
        const char *opened; // null: nothing opens
    };
    const Case cases[] = {{"https://bruno.example/work", "https://bruno.example/work"},
                          {"http://bruno.example", "http://bruno.example"},
                          {"javascript:alert(1)", nullptr},
                          {"file:///etc/passwd", nullptr},
                          {"bruno example", nullptr}};
    for (const Case &c : cases) {
        engine->setOverlayView(nullptr);
        User::Global user = other();
        user.micro.websiteURL = c.website;
        open(user);
        view->profile()->websiteButton().click();
        const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
        if (c.opened) {
            ASSERT_TRUE(overlay) << c.website;
            EXPECT_EQ(overlay->url, QUrl(QString::fromLatin1(c.opened)));
        } else {
            EXPECT_FALSE(overlay) << c.website;
        }
    }
}

} // namespace
