// Creating a sky on the environment drawer's upload page, against the local test service: what goes
// over the wire, what the user is told, and what a failure leaves.
#include "EditingSession.h"

#include "features/editing/AssetCreator.h"
#include "features/editing/EnvironmentDrawerView.h"
#include "features/editing/SkyboxUploadPage.h"

#include "session/DownloadRegistry.h"
#include "scene/InertModule.h"
#include "scene/modules/EnvironmentModule.h"

#include "foundation/coding/JsonCoding.h"
#include "ui-kit/KitButton.h"

#include "tests/support/FileDialogs.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <set>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// Builds the service's answer to a request for an upload slot: a signed address to PUT the picture
// to, which leads back to the test service, and the media address under which the picture is to be
// known afterwards. Each slot gets a fresh id.
TestService::Reply uploadSlot(const TestService &service, const std::string &storagePath, const std::string &mediaURL)
{
    // The signature is a marker that the test searches for in the printed output. Replies are
    // registered for the bare storage path, so the query plays no part in finding them.
    const std::string put = service.baseURL().toStdString() + storagePath + "?X-Amz-Signature=SECRETSIGNATURE";
    return TestService::Reply::json(R"({"putUploadRequestURL":")" + put + R"(","global":{"id":")"
                                    + Uuid::random().string() + R"(","filename":"f","mediaURL":")" + mediaURL
                                    + R"(","mediaType":"spatialAsset"}})");
}

// A small picture of one colour; different colours keep the roles apart.
QImage filled(QColor colour)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A user who has accepted both the terms and the privacy policy. The username comes back in the
// posted body, where a test looks for it; the id is new with each call.
User::Personal signedInUser()
{
    User::Personal user;
    user.micro.id = Uuid::random();
    user.micro.username = "skywriter";
    user.hasAcceptedTermsAndConditions = true;
    user.hasAcceptedPrivacyPolicy = true;
    return user;
}

} // namespace

// Opens the real drawer on its upload page for a signed-in user. The drawer is built from the
// session, the registry and the service, so it is declared after them and destroyed before them.
class SkyboxUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers a call that the tests are not about; calls() filters the same path out.
        service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}"));
        // The user is set before the drawer exists, so the page starts out with somebody signed
        // in.
        session.network->setUser(signedInUser());
        drawer = std::make_unique<EnvironmentDrawerView>(*session.spatial, *session.engine, *session.network, registry,
                                                         testMapSettings(service));
        drawer->setMode(EnvironmentDrawerView::Mode::upload);
        drawer->resize(424, 800);
        // The tests ask widgets whether they are visible, and Qt says yes only when all their
        // parents are shown too.
        drawer->show();
        // Borrowed from the drawer, and valid only while the drawer lives.
        page = drawer->uploadPage();
    }

    // Composes "My Sky" with a background and a snapshot, as the form does.
    void compose(bool withLighting)
    {
        // Typing adds to what the field already holds, so it has to be empty before this call. A
        // second call on a kept form would give "My SkyMy Sky".
        QTest::keyClicks(page->titleField(), QStringLiteral("My Sky"));
        // The pictures go straight into the creator's record, without the file dialogs, which have
        // a test of their own.
        drawer->creator().modify([withLighting](AssetCreator::SkyboxUploadData &record) {
            record.backgroundImage = filled(Qt::blue);
            record.thumbnailImage = filled(Qt::white);
            if (withLighting)
                record.lightingEnvironmentImage = filled(Qt::yellow);
        });
    }

    // Presses "Create Skybox" and confirms.
    void create()
    {
        // Returns void because GoogleTest's ASSERT macros can only be used in such a function. A
        // failed one leaves this method, not the test that called it.
        ASSERT_TRUE(page->createButton()->isVisible());
        page->createButton()->click();
        ASSERT_TRUE(waitFor([this] { return session.engine->currentToast().has_value(); }));
        const auto toast = session.engine->currentToast();
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->item().headline, QStringLiteral("Please confirm"));
        // The message repeats the title and the visibility, so it also shows that the form's
        // values have reached the confirmation.
        EXPECT_EQ(toast->item().message,
                  QStringLiteral("You are about to publish My Sky as public.  Do you wish to proceed?"));
        // Dismissing the toast by hand counts as the user's consent: the upload goes ahead from
        // here.
        toast->item().manualDismiss();
    }

    // The requests that belong to creating a sky, in the order received. Notification and sign-in
    // calls are left out because they would upset the checks on what was sent, above all the one
    // that expects nothing at all.
    std::vector<TestService::ReceivedRequest> calls() const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : service.requests())
            if (r.path != "/v1/notify/update" && r.path != "/v1/auth/token")
                out.push_back(r);
        return out;
    }

    TestService service;
    // Has to come before the session, which fills it in through editingModules while it is being
    // initialised; its own null initialiser must run first.
    EnvironmentModule *environment = nullptr;
    EditingSession session{editingModules(&environment), service.baseURL(), QStringLiteral("tok-9")};
    DownloadRegistry registry;
    std::unique_ptr<EnvironmentDrawerView> drawer;
    SkyboxUploadPage *page = nullptr;
};

// Looks at an untouched form: its defaults, the title prompt, and a create button that stays
// hidden while something is missing.
TEST_F(SkyboxUploadTest, AFreshFormAsksForATitleAndOffersNoCreationUntilComplete)
{
    EXPECT_TRUE(page->titlePrompt()->isVisible());
    EXPECT_FALSE(page->createButton()->isVisible());
    EXPECT_EQ(page->categoryMenu()->text(), QStringLiteral("Sunny"));
    EXPECT_EQ(page->visibilityMenu()->text(), QStringLiteral("Public"));
    EXPECT_FALSE(page->ownerRow()->isVisible());
    // A title of blanks is no title.
    QTest::keyClicks(page->titleField(), QStringLiteral("   "));
    EXPECT_TRUE(page->titlePrompt()->isVisible());
    QTest::keyClicks(page->titleField(), QStringLiteral("Dusk"));
    EXPECT_FALSE(page->titlePrompt()->isVisible());
    // A title alone is not enough; the pictures are still missing.
    EXPECT_FALSE(page->createButton()->isVisible());
}

// Picks a broken file first and a good one afterwards, so the test also shows that a refusal does
// not block the next attempt.
TEST_F(SkyboxUploadTest, APickedPictureIsDecodedWhenPickedAndAnUnreadableOneIsRefused)
{
    std::vector<E::Case> sent;
    auto token = session.spatial->event().subscribe([&sent](const E &value) { sent.push_back(value.kind()); });
    const QString good = session.dir.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(filled(Qt::red).save(good));
    // The name ends like a picture's, so it is the decoding and not the file name that has to
    // reveal the junk.
    const QString bad = session.dir.filePath(QStringLiteral("sky.jpg"));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing writes the buffered bytes out before the page reads the file.
    junk.close();

    page->backgroundPicker()->click();
    ASSERT_EQ(openFileDialogs().size(), 1);
    openFileDialogs().first()->selectFile(bad);
    // QFileDialog makes accept() protected, while in QDialog it is public; the cast to the base
    // class makes the call possible.
    static_cast<QDialog *>(openFileDialogs().first())->accept();
    ASSERT_TRUE(waitFor([this] { return !session.notices->messages.isEmpty(); }));
    // A refused file leaves no trace: no event to the scene and no picture in the record.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(drawer->creator().record().backgroundImage.isNull());

    page->backgroundPicker()->click();
    openFileDialogs().first()->selectFile(good);
    static_cast<QDialog *>(openFileDialogs().first())->accept();
    ASSERT_TRUE(waitFor([this] { return !drawer->creator().record().backgroundImage.isNull(); }));
    // The good picture is shown in the scene as soon as it is picked. The list covers the whole
    // test, so this single event also confirms that the broken file sent none.
    EXPECT_EQ(sent, std::vector<E::Case>{E::Case::setBackgroundImage});
}

// Follows a complete creation from slot requests through picture uploads to the posted sky, then
// checks what the user sees. The second pass, with a lighting picture, uses the same drawer and so
// proves that the emptied form can be filled again.
TEST_F(SkyboxUploadTest, MySkyGoesUpAsTheWireTableSaysAndTheFormEmptiesAfterwards)
{
    for (const bool withLighting : {false, true}) {
        SCOPED_TRACE(withLighting ? "with a lighting picture" : "background only");
        service.clearLog();
        // Slots are handed out in the order of the requests, whichever picture asks first. The
        // pass without lighting takes only two of the three.
        service.onSequence("POST", "/media",
                           {uploadSlot(service, "/storage/a", "https://cdn.example/a.jpg"),
                            uploadSlot(service, "/storage/b", "https://cdn.example/b.jpg"),
                            uploadSlot(service, "/storage/c", "https://cdn.example/c.jpg")});
        for (const std::string path : {"/storage/a", "/storage/b", "/storage/c"})
            service.on("PUT", path, TestService::Reply::json(""));
        // The answer names bg.jpg and light.jpg, which none of the slots does. The active sky
        // checked at the end can therefore only come from this answer and not from the addresses
        // that were posted.
        service.on("POST", "/assets/skyboxes", TestService::Reply::json(R"({"micro":{"assetType":"skybox",
            "backgroundImageURL":"https://cdn.example/bg.jpg","lightingEnvironmentImageURL":"https://cdn.example/light.jpg",
            "imageURL":"https://cdn.example/t.jpg","lightingEnvironmentIntensity":1,"sunIntensity":1,"title":"My Sky",
            "category":"sunny","approved":false,"published":true}})"));
        service.on("GET", "/assets/skyboxes", TestService::Reply::json("[]"));
        // Needed for the second pass, because a successful creation switches the drawer to the
        // catalogue.
        drawer->setMode(EnvironmentDrawerView::Mode::upload);
        compose(withLighting);
        std::string printed;
        bool finished = false;
        {
            StdoutCapture log; // what the flow prints, kept apart from the test's own report
            create();
            finished = waitFor([this] { return drawer->mode() == EnvironmentDrawerView::Mode::skyboxes; }, 20000);
            // Has to be read while the capture still exists. The text is also attached to the
            // assertion that follows, which would otherwise fail without a hint of what happened.
            printed = log.text();
        }
        ASSERT_TRUE(finished) << printed;

        // Slots: one per picture, by role-named file.
        std::vector<std::string> slots, puts;
        std::optional<TestService::ReceivedRequest> posted;
        for (const auto &r : calls()) {
            // The file name is made of the title without its space and the picture's role, as in
            // "MySky-thumbnail".
            if (r.method == "POST" && r.path == "/media")
                slots.push_back(json_coding::decode<Json>(r.body).at("filename").get<std::string>());
            if (r.method == "PUT") {
                puts.push_back(r.path);
                EXPECT_EQ(r.header("x-amz-acl"), "public-read");
                EXPECT_EQ(r.header("content-type"), "application/zip");
                // The signed address carries its own permission, so the user's bearer token must
                // not go to the storage along with it.
                EXPECT_FALSE(r.hasHeader("authorization"));
            }
            if (r.method == "POST" && r.path == "/assets/skyboxes")
                posted = r;
        }
        // The order of the slot requests is not fixed, so the names are sorted before they are
        // compared.
        std::sort(slots.begin(), slots.end());
        std::vector<std::string> expectedSlots{"MySky-backgroundImage", "MySky-thumbnail"};
        // Inserted in second place to keep the expected list sorted: backgroundImage,
        // lightingEnvironment, thumbnail.
        if (withLighting)
            expectedSlots.insert(expectedSlots.begin() + 1, "MySky-lightingEnvironment");
        EXPECT_EQ(slots, expectedSlots);
        EXPECT_EQ(puts.size(), expectedSlots.size());
        ASSERT_TRUE(posted);
        EXPECT_EQ(posted->header("authorization"), "Bearer tok-9");
        const Json body = json_coding::decode<Json>(posted->body);
        // The sky is posted in the user's own name, so the body has a user and no business.
        EXPECT_FALSE(body.contains("business"));
        EXPECT_EQ(body.at("user").at("username"), "skywriter");
        const Json &micro = body.at("micro");
        EXPECT_EQ(micro.at("assetType"), "skybox");
        EXPECT_FALSE(micro.contains("id"));
        EXPECT_EQ(micro.at("title"), "My Sky");
        EXPECT_EQ(micro.at("category"), "sunny");
        EXPECT_EQ(micro.at("published"), true);
        EXPECT_EQ(micro.at("approved"), false);
        EXPECT_EQ(micro.at("lightingEnvironmentIntensity"), 1.0);
        EXPECT_EQ(micro.at("sunIntensity"), 1.0);
        // Each address went where its job's role says, whatever order the jobs finished in.
        const std::set<std::string> stored{micro.at("backgroundImageURL"), micro.at("imageURL"),
                                           micro.at("lightingEnvironmentImageURL")};
        // Counts the distinct addresses. With a lighting picture there are three; without one the
        // lighting role repeats the background's address, so three entries such as a, b, a shrink
        // to two.
        EXPECT_EQ(stored.size(), withLighting ? 3u : 2u);
        if (!withLighting) {
            EXPECT_EQ(micro.at("lightingEnvironmentImageURL"), micro.at("backgroundImageURL"));
        }
        // The signed upload address must not turn up in anything the flow prints.
        EXPECT_EQ(printed.find("SECRETSIGNATURE"), std::string::npos);

        // Told, catalogue reloaded, the sky named active, the form empty.
        // The notice comes on a later turn of the main thread than the page switch.
        EXPECT_TRUE(waitFor([this] {
            return session.notices->messages.contains(
                QStringLiteral("Skybox created successfully / Your skybox is now live on Pelmox.  Please note we may "
                               "need to approve it before it appears publicly."));
        }));
        // Looks at the last request to this path: a GET there means that the catalogue was loaded
        // again after the sky was posted.
        ASSERT_TRUE(waitFor([this] {
            return !service.requestsTo("/assets/skyboxes").empty()
                   && service.requestsTo("/assets/skyboxes").back().method == "GET";
        }));
        EXPECT_EQ(environment->activeSkyboxBackgroundImageURL(), QStringLiteral("https://cdn.example/bg.jpg"));
        EXPECT_EQ(environment->activeSkyboxLightingEnvironmentImageURL(),
                  QStringLiteral("https://cdn.example/light.jpg"));
        // Success empties the record, the pictures and the title field, in contrast to a failure,
        // which keeps them.
        EXPECT_EQ(drawer->creator().record().data, AssetCreator::emptyRecord().data);
        EXPECT_TRUE(drawer->creator().record().backgroundImage.isNull());
        EXPECT_TRUE(page->titleField()->text().isEmpty());
        // Otherwise the next pass would find this pass's success notice and not wait for its own.
        session.notices->messages.clear();
    }
}

// Breaks the creation at each stage in turn: asking for a slot, storing a picture, posting the
// sky, and encoding a picture. The outcome for the user has to be the same each time.
TEST_F(SkyboxUploadTest, EveryFailureIsToldPostsNothingAndKeepsTheForm)
{
    struct Case {
        const char *name;
        std::function<void(TestService &)> serve;
        bool undecodable;
    };
    // Two slots are enough, as these cases compose a background and a thumbnail without a lighting
    // picture.
    const auto goodSlots = [](TestService &s) {
        s.onSequence("POST", "/media",
                     {uploadSlot(s, "/storage/a", "https://cdn.example/a.jpg"),
                      uploadSlot(s, "/storage/b", "https://cdn.example/b.jpg")});
    };
    const std::vector<Case> cases{
        {"slot 500", [](TestService &s) { s.on("POST", "/media", TestService::Reply::json("{}", 500)); }, false},
        {"PUT 403",
         [&goodSlots](TestService &s) {
             goodSlots(s);
             // Only one of the two transfers is refused; that alone must keep the sky from being
             // posted.
             s.on("PUT", "/storage/a", TestService::Reply::json("", 403));
             s.on("PUT", "/storage/b", TestService::Reply::json(""));
         },
         false},
        {"POST 500",
         [&goodSlots](TestService &s) {
             goodSlots(s);
             s.on("PUT", "/storage/a", TestService::Reply::json(""));
             s.on("PUT", "/storage/b", TestService::Reply::json(""));
             // Both pictures are stored here and only the last step fails, so this is the one case
             // in which a POST of the sky is expected.
             s.on("POST", "/assets/skyboxes", TestService::Reply::json("{}", 500));
         },
         false},
        {"undecodable picture", [](TestService &) {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        c.serve(service);
        // A failure keeps the form, so record and title field are emptied by hand before the next
        // case. Without that, compose would type behind the old title.
        drawer->creator().modify([](AssetCreator::SkyboxUploadData &record) { record = AssetCreator::emptyRecord(); });
        page->titleField()->clear();
        compose(false);
        if (c.undecodable) // a picture the encoder cannot write
            drawer->creator().modify([](AssetCreator::SkyboxUploadData &record) {
                // 65,536 by 32,768 pixels at one byte each come to 2,147,483,648 bytes, one more
                // than a signed 32-bit integer can hold. The width is likewise one more than fits
                // into 16 bits.
                record.backgroundImage = QImage(1 << 16, 1 << 15, QImage::Format_Indexed8);
            });
        // Removes the notices of the previous case, which has the same text as the one awaited
        // below.
        session.notices->messages.clear();
        create();
        // The end of the creation and the notice are awaited one after the other, so the notice
        // may arrive later.
        ASSERT_TRUE(waitFor([this] { return !drawer->creator().isCreating(); }, 20000));
        ASSERT_TRUE(waitFor(
            [this] { return session.notices->messages.contains(QStringLiteral("Networking Error / Upload failed.")); },
            20000));
        // The page, title and picture are still there and the button can be pressed, so the user
        // can try again without starting over.
        EXPECT_EQ(drawer->mode(), EnvironmentDrawerView::Mode::upload);
        EXPECT_EQ(drawer->creator().record().data.micro.title, "My Sky");
        EXPECT_FALSE(drawer->creator().record().thumbnailImage.isNull());
        EXPECT_TRUE(page->createButton()->isEnabled());
        // Looks for a posted sky in every case but the one whose name starts with "POST", where
        // the request itself is what fails. Renaming that case would change this check.
        bool posted = false;
        for (const auto &r : calls())
            posted |= r.method == "POST" && r.path == "/assets/skyboxes" && !std::string(c.name).starts_with("POST");
        EXPECT_FALSE(posted);
        // The picture fails before the service is asked for anything, so not even a slot request
        // may appear.
        if (c.undecodable) {
            EXPECT_TRUE(calls().empty());
        }
    }
}

// Starts with three memberships out of order, then follows the picker through sorting, choosing,
// and a user who has none.
TEST_F(SkyboxUploadTest, TheOwnerPickerOffersTheUsersBusinessesByNameAndSwitchesTheActiveOne)
{
    // The signed-in user as the service tells it: three memberships in no order.
    const auto membership = [this](const char *id, const char *name, std::optional<std::string> legal) {
        BusinessTeamMember::Personal member;
        member.global.business.id = Uuid::parse(id);
        member.global.business.displayName = name;
        member.global.business.legalName = std::move(legal);
        // The text of a UUID has 36 characters, so substr(35) is the last one: the id ending in B
        // gets the picture /logos/B.png.
        member.global.business.profilePicURL = service.baseURL().toStdString() + "/logos/" + std::string(id).substr(35)
                                               + ".png";
        return member;
    };
    User::Personal user = signedInUser();
    user.businessTeams = std::vector{
        membership("00000000-0000-4000-8000-00000000000B", "beta", std::nullopt),
        membership("00000000-0000-4000-8000-00000000000C", "alpha studio", "Alpha Studio LLC"),
        membership("00000000-0000-4000-8000-00000000000A", "Alpha Works", "Alpha Works Inc.")};
    // The refresh below reads the user from this reply, so the memberships arrive as decoded JSON
    // and not as the objects built here.
    service.on("GET", "/v1/auth/token", TestService::Reply::json(json_coding::encodeString(user)));
    service.on("GET", "/logos/A.png", pictureReply(Qt::red));
    // The business ending in C gets no picture reply because the test never makes it active.
    service.on("GET", "/logos/B.png", pictureReply(Qt::green));
    session.network->refreshSignedInUser();
    ASSERT_TRUE(waitFor([this] {
        // The user may be absent or still lack the memberships while the refresh is running, so
        // each step is checked before the count.
        const User::Personal *signedIn = session.network->personal();
        return signedIn && signedIn->businessTeams && signedIn->businessTeams->size() == 3;
    }));
    // The first membership in the user's list is "beta", which sorts to the end of the picker. The
    // expected index of 2 therefore shows that the selection follows the active business and not
    // the position in the list.
    session.network->setActiveBusiness(user.businessTeams->front().global.business);

    QComboBox *picker = page->ownerPicker();
    ASSERT_TRUE(waitFor([&] { return page->ownerRow()->isVisible() && picker->count() == 3; }));
    QStringList options;
    for (int i = 0; i < picker->count(); ++i)
        options << picker->itemText(i);
    // Character order: capitals first; a business without a legal name shows an empty second line.
    EXPECT_EQ(options, (QStringList{"Alpha Works\nAlpha Works Inc.", "alpha studio\nAlpha Studio LLC", "beta\n"}));
    EXPECT_EQ(picker->currentIndex(), 2);
    ASSERT_TRUE(waitFor([this] { return !service.requestsTo("/logos/B.png").empty(); }));

    // Choosing another business makes it the application's active one, and its picture follows.
    picker->setFocus();
    // Home moves the focused picker to its first entry, as a user at the keyboard would. The
    // active business has changed by the time the key press returns, whereas the picture has to be
    // waited for.
    QTest::keyClick(picker, Qt::Key_Home);
    ASSERT_TRUE(session.network->activeBusiness());
    EXPECT_EQ(session.network->activeBusiness()->displayName, "Alpha Works");
    ASSERT_TRUE(waitFor([this] { return !service.requestsTo("/logos/A.png").empty(); }));
    EXPECT_EQ(picker->currentIndex(), 0);

    // A user without memberships gets no options.
    User::Personal alone = signedInUser();
    // Replaces the user locally, without a refresh from the service; the picker has to drop the
    // previous user's businesses.
    session.network->setUser(alone);
    ASSERT_TRUE(waitFor([&] { return picker->count() == 0; }));
}
