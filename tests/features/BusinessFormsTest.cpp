/*
 * Tests the forms for registering and editing a business, along with the static checks and styling
 * helpers they use. The forms are driven through their real fields and buttons, and the outcome is
 * read from the test service's log, the toasts and notices, and the engine's current page. The two
 * forms keep data differently: the create form holds its entries and sends nothing until a
 * confirmation, then uploads the picture before the application; the edit form writes into a
 * record shared with its loader, uploads a picture once chosen, and sends the record on save.
 * Replies must be set up before the step that triggers their request.
 */
#include "tests/features/BusinessFixtures.h"

#include "features/business/BusinessLook.h"
#include "features/business/CreateBusinessView.h"
#include "features/business/EditBusinessView.h"

#include "ui-kit/KitButton.h"
#include "widgets/SelectLocationView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

namespace {

// Takes the legal name as an optional so that cases can tell a name that is absent from one that
// is empty.
Business::CreateData entries(std::optional<std::string> legalName, std::string displayName)
{
    Business::CreateData data;
    data.legalName = std::move(legalName);
    data.displayName = std::move(displayName);
    return data;
}

// Layers a red widget, then the scroll area, and reads one pixel: if the area, its viewport or the
// content painted a background, the pixel would no longer be pure red.
TEST(BusinessLookScrollAreas, DrawNoBackgroundOfTheirOwn)
{
    using Make = QScrollArea *(*)(QWidget *, QWidget *);
    // Both factories are converted to one pointer type so the same body can test each.
    for (const Make make : {Make(business_look::scrollArea), Make(business_look::horizontalStrip)}) {
        // Over a red layer, neither the area nor its content covers it.
        QWidget page;
        page.resize(200, 100);
        auto *beneath = new QWidget(&page);
        QPalette red = beneath->palette();
        red.setColor(QPalette::Window, Qt::red);
        beneath->setPalette(red);
        beneath->setAutoFillBackground(true);
        beneath->setGeometry(page.rect());
        auto *content = new QWidget;
        // As large as the page, so the content covers the sampled point and would hide the red if
        // it were filled.
        content->setMinimumSize(200, 100);
        QScrollArea *area = make(content, &page);
        area->setGeometry(page.rect());
        EXPECT_EQ(page.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    }
}

// The order is legal name, display name present, display name long enough, picture. Only the first
// problem is returned, and an absent value means the form may be submitted.
TEST(CreateBusinessChecks, ReportTheFirstProblemInOrder)
{
    const QString legal = QStringLiteral("Please enter a valid legal name");
    const QString display = QStringLiteral("Please enter a display name");
    const QString tooShort = QStringLiteral("Business display name must be longer than 3 characters.");
    const QString picture = QStringLiteral("Please upload a profile picture for your business, preferably a logo file "
                                           "sized for social media usage.");
    struct Case {
        Business::CreateData data;
        bool hasPicture;
        std::optional<QString> problem;
    };
    // A single space counts as a legal name, and four spaces count as a long enough display name,
    // so blanks are not trimmed. The minimum is four characters: "Hal" is too short, while "Hald"
    // gets as far as the picture check. Length is counted in visible characters: three emoji are
    // six UTF-16 units but still only three, and "Cafe" with a combining accent is four.
    const Case cases[] = {
        {entries(std::nullopt, ""), false, legal},
        {entries("", "Halden"), true, legal},
        {entries(" ", ""), false, display},
        {entries("Halden LLC", "Hal"), true, tooShort},
        {entries("Halden LLC", "\U0001F3E0\U0001F3E1\U0001F3E2"), true, tooShort}, // three emoji
        {entries("Halden LLC", "Cafe\u0301"), true, std::nullopt},                 // four characters, five code points
        {entries("Halden LLC", "    "), true, std::nullopt},
        {entries("Halden LLC", "Hald"), false, picture},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CreateBusinessView::problem(c.data, c.hasPicture), c.problem) << c.data.displayName;
}

// Each space becomes its own hyphen, so a leading space gives a leading hyphen and a double space
// gives two. Letters outside ASCII are lower-cased as well, and accents and punctuation are kept
// as they are.
TEST(EditBusinessShareAddress, LowerCasesTheNameAndHyphenatesSpaces)
{
    EXPECT_EQ(EditBusinessView::shareAddress(QStringLiteral("Blue Harbor Lofts")),
              QStringLiteral("pelmox.com/business/blue-harbor-lofts"));
    EXPECT_EQ(EditBusinessView::shareAddress(QStringLiteral(" Ölberg  Café!")),
              QStringLiteral("pelmox.com/business/-ölberg--café!"));
}

// Shows a create form for a signed-in user, with the matching page pushed on the engine. The form
// under test is a separate widget, so that page serves to show whether the form closes it.
// Applications succeed by default; a test that needs a failure registers another reply for the
// same path.
class CreateBusinessForm : public BusinessHarness {
protected:
    CreateBusinessForm()
    {
        signIn();
        engine->pushPage(engine::NavigationViewMode(engine::NavigationViewMode::BusinessCreate{}));
        view = std::make_unique<CreateBusinessView>(*network, *engine);
        view->resize(900, 1400);
        view->show();
        service.on("POST", "/business", TestService::Reply::json(json(Business::Personal{})));
    }

    // Fills in what the checks demand: both names and a picture. The picture is waited for because
    // it isn't available as soon as the file panel is answered, and submitting earlier would
    // report it as missing.
    void fillIn()
    {
        QTest::keyClicks(&view->displayNameField(), QStringLiteral("Loft Works"));
        QTest::keyClicks(&view->legalNameField(), QStringLiteral("Loft Works LLC"));
        view->pictureButton().click();
        choose(pictureFile("PNG"));
        ASSERT_TRUE(waitFor([&] { return view->profilePic().has_value(); }));
    }

    // Submits and answers the confirmation.
    void submit(bool confirm)
    {
        view->submitButton().click();
        ASSERT_TRUE(waitFor([&] { return engine->currentToast().has_value(); }));
        EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Please confirm"));
        // Copied before its handler is called, because the handler takes the toast down and the
        // function must outlive its own call.
        const ToastItem item = engine->currentToast()->item();
        (confirm ? item.manualDismiss : item.cancelDismiss)();
        EXPECT_FALSE(engine->currentToast());
    }

    bool pageOpen() const { return engine->navigationViewMode() != nullptr; }

    std::unique_ptr<CreateBusinessView> view;
};

// Also pins how erased text is treated: here the legal name goes back to absent, whereas the edit
// form keeps an empty text. The problem toast has a dismiss handler but no cancel, as it asks
// nothing.
TEST_F(CreateBusinessForm, AnUntouchedFormReportsTheLegalNameFirstAndSendsNothing)
{
    view->submitButton().click();
    ASSERT_TRUE(waitFor([&] { return engine->currentToast().has_value(); }));
    EXPECT_EQ(engine->currentToast()->item().headline, QStringLiteral("Registration Problem"));
    EXPECT_EQ(engine->currentToast()->item().message, QStringLiteral("Please enter a valid legal name"));
    EXPECT_FALSE(engine->currentToast()->item().cancelDismiss);
    engine->currentToast()->item().manualDismiss();
    EXPECT_FALSE(engine->currentToast());
    // A legal name typed and erased again is absent.
    QTest::keyClicks(&view->legalNameField(), QStringLiteral("x"));
    QTest::keyClick(&view->legalNameField(), Qt::Key_Backspace);
    EXPECT_FALSE(view->createData().legalName);
    EXPECT_TRUE(serviceCalls().empty());
}

// Follows a successful registration from end to end and checks each request that it sends.
TEST_F(CreateBusinessForm, ConfirmUploadsTheLogoAsJpegThenApplies)
{
    serveSlot("logo", "https://content.example/logo.jpg");
    fillIn();
    view->locationPicker().dropPin({40.0, -111.5});
    submit(true);
    // The application is the last request, so once it has arrived the whole sequence can be
    // compared.
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/business").empty(); }));
    drainMainThread();
    // The order is required by the data: the first reply says where to upload, and the picture's
    // address then goes into the application.
    EXPECT_EQ(methodsAndPaths(), (std::vector<std::string>{"POST /media", "PUT /storage/logo", "POST /business"}));

    const auto put = service.requestsTo("/storage/logo").front();
    ASSERT_GE(put.body.size(), 3u);
    // These three bytes begin a JPEG file. The chosen file was a PNG, so they show that it was
    // converted and not just relabelled.
    EXPECT_EQ(put.body.substr(0, 3), std::string("\xFF\xD8\xFF"));
    EXPECT_EQ(put.header("x-amz-acl"), "public-read");
    EXPECT_EQ(put.header("content-type"), "image/jpeg");
    // The presigned address already carries its signature, so the session's token must not go to
    // the storage.
    EXPECT_FALSE(put.hasHeader("authorization"));
    // The picture keeps its 64 by 48 pixels; converting it doesn't scale it.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(put.body)).size(), QSize(64, 48));

    const auto application = Json::parse(service.requestsTo("/business").front().body);
    EXPECT_EQ(application["displayName"], "Loft Works");
    EXPECT_EQ(application["legalName"], "Loft Works LLC");
    EXPECT_EQ(application["profilePicURL"], "https://content.example/logo.jpg");
    // The pin is sent as one text, latitude first, and a whole number keeps its decimal: 40.0
    // becomes "40.0", not "40".
    EXPECT_EQ(application["coordinates"], "40.0,-111.5");
    // Fields never filled in are left out of the body altogether instead of being sent empty.
    EXPECT_FALSE(application.contains("websiteURL"));
    EXPECT_FALSE(application.contains("address"));
    EXPECT_EQ(service.requestsTo("/business").front().header("authorization"), "Bearer tok-123");
    // The page closes only after the reply has been handled, which can be later than the request's
    // arrival, so this is waited for too.
    ASSERT_TRUE(waitFor([&] { return !pageOpen(); }));
}

// A change of scheme may restyle or rebuild the widgets, so the entries are read afresh from the
// view afterwards, both from the fields and from the data that would be submitted.
TEST_F(CreateBusinessForm, ASchemeChangeKeepsEveryEntry)
{
    QTest::keyClicks(&view->displayNameField(), QStringLiteral("Loft Works"));
    QTest::keyClicks(&view->legalNameField(), QStringLiteral("Loft Works LLC"));
    QTest::keyClicks(&view->addressEditor(), QStringLiteral("214 South 400 West"));
    view->locationPicker().dropPin({40.25, -111.5});
    // The provider is shared by the whole process. The setting is saved here and put back at the
    // end so that later tests don't inherit it; the checks between are non-fatal, so the last line
    // is reached even when one fails.
    const ColorSchemeSetting before = ColorSchemeProvider::shared().setting();
    // Picks the opposite of the scheme in effect, so a real change happens whichever one the test
    // starts with.
    ColorSchemeProvider::shared().setSetting(ColorSchemeProvider::shared().scheme() == ColorScheme::dark
                                                 ? ColorSchemeSetting::light
                                                 : ColorSchemeSetting::dark);
    EXPECT_EQ(view->displayNameField().text(), QStringLiteral("Loft Works"));
    EXPECT_EQ(view->legalNameField().text(), QStringLiteral("Loft Works LLC"));
    EXPECT_EQ(view->addressEditor().toPlainText(), QStringLiteral("214 South 400 West"));
    EXPECT_EQ(view->locationPicker().pinnedCoordinate(), (geo::Coordinate{40.25, -111.5}));
    EXPECT_EQ(view->createData().coordinates, "40.25,-111.5");
    ColorSchemeProvider::shared().setSetting(before);
}

// Since fillIn has already chosen a picture, an empty log also shows that choosing one uploads
// nothing in this form.
TEST_F(CreateBusinessForm, CancellingTheConfirmationSendsNothing)
{
    serveSlot("logo", "https://content.example/logo.jpg");
    fillIn();
    submit(false);
    drainMainThread();
    EXPECT_TRUE(serviceCalls().empty());
    EXPECT_TRUE(view->submitButton().isEnabled());
}

// The storage answers 403, which must stop the sequence before the application and leave the form
// ready for another try.
TEST_F(CreateBusinessForm, ARefusedUploadSendsNoApplicationAndKeepsTheEntries)
{
    serveSlot("logo", "https://content.example/logo.jpg", 403);
    fillIn();
    submit(true);
    // Disabled as soon as the confirmation is given, which prevents a second submission during the
    // upload. Becoming enabled again is the sign that the failure has been handled.
    EXPECT_FALSE(view->submitButton().isEnabled());
    ASSERT_TRUE(waitFor([&] { return view->submitButton().isEnabled(); }));
    drainMainThread();
    EXPECT_EQ(methodsAndPaths(), (std::vector<std::string>{"POST /media", "PUT /storage/logo"}));
    EXPECT_TRUE(pageOpen());
    EXPECT_EQ(view->displayNameField().text(), QStringLiteral("Loft Works"));
    EXPECT_EQ(view->createData().legalName, "Loft Works LLC");
}

// Here the upload succeeds and only the application fails, so the page, the entries and the button
// must all survive, and the loading indicator must be gone.
TEST_F(CreateBusinessForm, AFailedApplicationKeepsThePageOpen)
{
    serveSlot("logo", "https://content.example/logo.jpg");
    service.on("POST", "/business", TestService::Reply::json(R"({"error":"no"})", 500));
    fillIn();
    submit(true);
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/business").empty(); }));
    ASSERT_TRUE(waitFor([&] { return view->submitButton().isEnabled(); }));
    drainMainThread();
    EXPECT_TRUE(pageOpen());
    EXPECT_FALSE(engine->loadIndefinite());
    EXPECT_EQ(view->createData().displayName, "Loft Works");
}

// The file is named like a PNG but holds plain text, so it is refused for its content, not its
// extension.
TEST_F(CreateBusinessForm, AFileThatIsNoPictureIsRefusedWithAMessage)
{
    view->pictureButton().click();
    choose(textFile());
    ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); }));
    EXPECT_EQ(notices->messages.last(),
              QStringLiteral("Picture Error / The chosen file is not a picture that can be read."));
    EXPECT_FALSE(view->profilePic());
}

// Edits a record that is already loaded. The loader is shared with the view, so what a test types
// can be read back through micro() without saving.
class EditBusinessForm : public BusinessHarness {
protected:
    EditBusinessForm()
    {
        signIn();
        Business::Personal business;
        business.micro.id = Uuid::parse(businessID);
        business.micro.displayName = "Halden";
        business.micro.legalName = "Halden LLC";
        business.micro.websiteURL = "https://halden.example";
        business.micro.coordinates = "40.0,-111.5";
        // Built from a value instead of a request, so the fields exist at once and nothing is
        // fetched.
        loader = std::make_shared<NetworkLoader<Business::Personal>>(business);
        view = std::make_unique<EditBusinessView>(loader, *network, *engine);
        view->resize(900, 1200);
        view->show();
    }

    // Reads through to the loader's record on each call, so it shows the latest edit. It needs a
    // loaded record, which the constructor provides.
    const Business::Micro &micro() const { return loader->value()->micro; }

    engine::Loader<Business::Personal> loader;
    std::unique_ptr<EditBusinessView> view;
};

// Each edit goes straight into the shared record, while the service hears nothing until a save.
TEST_F(EditBusinessForm, EditsLandInTheLoadedRecord)
{
    ASSERT_TRUE(view->displayNameField());
    EXPECT_EQ(view->descriptionEditor()->toPlainText(), QString()); // absent description: an empty editor
    EXPECT_EQ(view->locationPicker()->pinnedCoordinate()->latitude, 40.0);
    view->legalNameField()->selectAll();
    QTest::keyClick(view->legalNameField(), Qt::Key_Backspace);
    EXPECT_EQ(micro().legalName, ""); // erased: the empty text, not absent
    EXPECT_FALSE(micro().description);
    view->displayNameField()->selectAll();
    QTest::keyClicks(view->displayNameField(), QStringLiteral("Blue Harbor Lofts"));
    EXPECT_EQ(micro().displayName, "Blue Harbor Lofts");
    // With no website of its own a business is offered its share address, which follows the
    // display name as it is typed.
    EXPECT_EQ(view->websiteField()->placeholderText(), QStringLiteral("pelmox.com/business/blue-harbor-lofts"));
    view->locationPicker()->dropPin({40.25, -111.0});
    EXPECT_EQ(micro().coordinates, "40.25,-111.0");
    EXPECT_TRUE(serviceCalls().empty());
}

// Saving during the upload would send the record without its new picture address, so the button is
// disabled until the upload ends.
TEST_F(EditBusinessForm, APngPictureGoesUpAsJpegAndSaveWaitsForIt)
{
    serveSlot("new", "https://content.example/new.jpg");
    TestService::Reply slow = TestService::Reply::json("");
    // Holds the storage's answer back for 300 milliseconds, so that the uploading state lasts long
    // enough to be observed.
    slow.delay = std::chrono::milliseconds(300);
    service.on("PUT", "/storage/new", slow);
    view->pictureButton()->click();
    choose(pictureFile("PNG"));
    ASSERT_TRUE(waitFor([&] { return view->isUploading(); }));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !view->isUploading(); }));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // The address comes from the reply to the media request and is put into the record without a
    // save.
    EXPECT_EQ(micro().profilePicURL, "https://content.example/new.jpg");
    const auto put = service.requestsTo("/storage/new").front();
    EXPECT_EQ(put.body.substr(0, 3), std::string("\xFF\xD8\xFF"));
    EXPECT_EQ(put.header("content-type"), "image/jpeg");
    const auto slot = Json::parse(service.requestsTo("/media").front().body);
    EXPECT_EQ(slot["mediaType"], "imageUpload");
    EXPECT_EQ(slot["filename"].get<std::string>().size(), 36u);
}

// The reply is a copy of the record from before the edit, so the new website address is looked for
// in the request's body.
TEST_F(EditBusinessForm, SaveSendsThePutAndOpensTheDashboard)
{
    const std::string path = std::string("/business/") + businessID;
    Business::Personal reply = *loader->value();
    service.on("PUT", path, TestService::Reply::json(json(reply)));
    view->websiteField()->selectAll();
    QTest::keyClicks(view->websiteField(), QStringLiteral("https://blue.example"));
    view->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo(path).empty(); }));
    const auto body = Json::parse(service.requestsTo(path).front().body);
    EXPECT_EQ(body["websiteURL"], "https://blue.example");
    // Untouched fields are sent along with the changed one, so the body is not limited to the
    // edit.
    EXPECT_EQ(body["displayName"], "Halden");
    EXPECT_EQ(body["coordinates"], "40.0,-111.5");
    ASSERT_TRUE(engine->navigationViewMode());
    using Page = engine::NavigationViewMode;
    EXPECT_TRUE(std::holds_alternative<Page::BusinessViewPersonal>(engine->navigationViewMode()->page()));
}

TEST_F(EditBusinessForm, AFailedSaveClearsLoadingAndSaysSo)
{
    const std::string path = std::string("/business/") + businessID;
    service.on("PUT", path, TestService::Reply::json(R"({"reason":"down"})", 500));
    view->saveButton()->click();
    const QString failed = QStringLiteral("Networking Error / Could not post business.");
    // Searches all notices instead of only the last, so another message arriving in between
    // doesn't matter.
    ASSERT_TRUE(waitFor([&] { return notices->messages.contains(failed); }));
    drainMainThread();
    EXPECT_FALSE(engine->loadIndefinite());
}

// This loader is given a request instead of a value and no reply is set up for its path, so it
// goes from loading to failure. The fields are absent in both states, and callers must check the
// accessors for null until a record is there.
TEST_F(EditBusinessForm, ShowsNothingWhileTheRecordLoads)
{
    auto pending = std::make_shared<NetworkLoader<Business::Personal>>(
        network.get(), NetworkLoader<Business::Personal>::Request{service.url(QStringLiteral("/business/private/x")),
                                                                  std::nullopt, QStringLiteral("GET"), std::nullopt});
    EditBusinessView loading(pending, *network, *engine);
    EXPECT_FALSE(loading.displayNameField());
    ASSERT_TRUE(waitFor([&] { return pending->failure().has_value(); }));
    EXPECT_EQ(loading.state(), RecordViewBase::State::failure);
    EXPECT_FALSE(loading.displayNameField());
}

} // namespace
