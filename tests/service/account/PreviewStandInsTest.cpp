#include "service/account/OrvAuthDeviceGlobalPreview.h"
#include "service/account/OrvAuthUserPreview.h"
#include "service/account/OrvInterfacePreview.h"
#include "service/account/OrvNetworkPreview.h"

#include "tests/records/RecordTesting.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include "platform/http/HttpTransport.h"
#include "ui-kit/Palette.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>
#include <vector>

using Micro = OrvAuthUserPreview::AuthUserMicro;
using Global = OrvAuthUserPreview::AuthUserGlobal;
using Personal = OrvAuthUserPreview::AuthUserPersonal;

namespace {

// Upper case matters here, because the text is compared with encoded output, which writes the
// letters in upper case.
const char *const id = "9C5B94B1-35AD-49BB-B118-8E8FC24ABF80";

struct SamplePage : NavigationViewRepresentable {
    bool stepsBackInHistory() const override { return true; }
    std::optional<QString> title() const override { return QStringLiteral("Page"); }
    std::optional<QString> subtitle() const override { return std::nullopt; }
};

template <class T>
std::size_t hashOf(const T &value)
{
    return std::hash<T>{}(value);
}

} // namespace

TEST(PreviewRecords, OptionalsAreLeftOutAndReadBackAbsent)
{
    const Micro onlyName = decoded<Micro>(R"({"username":"ada"})");
    EXPECT_FALSE(onlyName.id);
    EXPECT_FALSE(onlyName.name);
    EXPECT_EQ(json_coding::encodeString(onlyName), R"({"username":"ada"})");
    // An explicit null reads the same as a missing key.
    EXPECT_FALSE(decoded<Micro>(R"({"id":null,"name":null,"username":"ada"})").name);
    EXPECT_EQ(encodedKeys(Micro{Uuid::parse(id), "Ada", "ada"}), (Keys{"id", "name", "username"}));

    const std::string personal = std::string(
                                     R"({"hasAcceptedTermsAndConditions":true,"hasAcceptedPrivacyPolicy":false,)")
                                 + R"("global":{"micro":{"id":")" + id + R"(","username":"ada"}}})";
    const Personal user = decoded<Personal>(personal);
    // The id is taken from the nested global.micro record. When that record has none, as in the
    // last check of this test, id() is empty and decoding still succeeds.
    EXPECT_EQ(user.id(), Uuid::parse(id));
    EXPECT_EQ(encodedKeys(user), (Keys{"hasAcceptedTermsAndConditions", "hasAcceptedPrivacyPolicy", "global"}));
    EXPECT_FALSE(decoded<Personal>(R"({"hasAcceptedTermsAndConditions":true,"hasAcceptedPrivacyPolicy":true,)"
                                   R"("global":{"micro":{"username":"x"}}})")
                     .id());
}

TEST(PreviewRecords, DecodingFailures)
{
    const char *const failing[] = {
        R"({"name":"Ada"})", // AuthUserMicro without username
    };
    for (const char *json : failing)
        EXPECT_FALSE(decodingFailure<Micro>(json).empty()) << json;
    // Each text lacks one required part, in turn: the terms flag, the privacy flag, the micro
    // record, and the username inside it.
    const char *const failingPersonal[] = {
        R"({"hasAcceptedPrivacyPolicy":true,"global":{"micro":{"username":"a"}}})",
        R"({"hasAcceptedTermsAndConditions":true,"global":{"micro":{"username":"a"}}})",
        R"({"hasAcceptedTermsAndConditions":true,"hasAcceptedPrivacyPolicy":true,"global":{}})",
        R"({"hasAcceptedTermsAndConditions":true,"hasAcceptedPrivacyPolicy":true,"global":{"micro":{}}})",
    };
    for (const char *json : failingPersonal)
        EXPECT_FALSE(decodingFailure<Personal>(json).empty()) << json;
    // The micro record is valid, so the failure comes from "Blocked": an unknown relationship is
    // refused and not read as absent.
    EXPECT_FALSE(decodingFailure<Global>(R"({"relationship":"Blocked","micro":{"username":"a"}})").empty());
    EXPECT_FALSE(decodingFailure<OrvAuthDeviceGlobalPreview>(
                     R"({"user":{"username":"a"},"system":"plan9","osVersion":"1","channels":[]})")
                     .empty());
    // The system is valid this time, and what is missing is the channels list. An empty list is
    // accepted as a value, but leaving the key out is an error.
    EXPECT_FALSE(
        decodingFailure<OrvAuthDeviceGlobalPreview>(R"({"user":{"username":"a"},"system":"macOS","osVersion":"1"})")
            .empty());
}

TEST(PreviewRecords, EmptyBodiesReadAnythingAndWriteAnEmptyObject)
{
    // The content is ignored altogether, so even an array, a plain string or null decodes without
    // failure.
    for (const char *json : {"{}", "[1,2]", R"("text")", "null", R"({"a":1})"}) {
        EXPECT_TRUE(decodingFailure<OrvAuthUserPreview::AuthUserPut>(json).empty()) << json;
        EXPECT_TRUE(decodingFailure<OrvAuthUserPreview::AuthUserCreate>(json).empty()) << json;
    }
    EXPECT_EQ(json_coding::encodeString(OrvAuthUserPreview::AuthUserPut{}), "{}");
    EXPECT_EQ(json_coding::encodeString(OrvAuthUserPreview::AuthUserCreate{}), "{}");
}

TEST(PreviewRecords, EqualityAndHashingFollowEveryField)
{
    const Micro ada{Uuid::parse(id), "Ada", "ada"};
    const Global none{std::nullopt, ada};
    const Global following{RelationshipStatus::following, ada};
    const Global blocked{RelationshipStatus::blocked, ada};
    EXPECT_NE(none, following);
    EXPECT_NE(following, blocked);
    // Unequal values may share a hash in general; for these fixed values a difference shows that
    // the relationship takes part in the hash.
    EXPECT_NE(hashOf(following), hashOf(blocked));
    EXPECT_NE(hashOf(none), hashOf(following));
    EXPECT_EQ(hashOf(following), hashOf(Global{RelationshipStatus::following, ada}));
    // Four values go in, but none appears twice, so three remain.
    EXPECT_EQ((std::unordered_set<Global>{none, following, blocked, none}.size()), 3u);

    OrvAuthDeviceGlobalPreview device{ada, std::nullopt, OperatingSystem::macOS, "14.2", std::nullopt, {}};
    // The device's own id and push token are unset and therefore left out, while the empty
    // channels list is still written as []. Comparing the whole text also fixes the order of the
    // keys.
    EXPECT_EQ(json_coding::encodeString(device), std::string(R"({"user":{"id":")") + id
                                                     + R"(","name":"Ada","username":"ada"},"system":"macOS",)"
                                                       R"("osVersion":"14.2","channels":[]})");
    // A copy that differs in its channels alone, so both checks below depend on that one field.
    OrvAuthDeviceGlobalPreview withChannel = device;
    withChannel.channels = {"news"};
    EXPECT_NE(device, withChannel);
    EXPECT_NE(hashOf(device), hashOf(withChannel));
}

class PreviewObjects : public ::testing::Test {
protected:
    PreviewObjects()
    {
        // The interface is built first because the network takes its pointer. Members are
        // destroyed in reverse order: the network, then the interface, then the clock it was
        // given.
        interface = std::make_unique<OrvInterfacePreview>();
        interface->setScheduler(clock);
        network = std::make_unique<OrvNetworkPreview>(interface.get(), http::Transport::manager());
    }

    ManualScheduler clock;
    std::unique_ptr<OrvInterfacePreview> interface;
    std::unique_ptr<OrvNetworkPreview> network;
};

TEST_F(PreviewObjects, StartsWithTheDeclaredValuesAndNoService)
{
    EXPECT_TRUE(interface->loadIndefinite());
    // The cast proves the concrete type of the base view; a plain null check would accept another
    // kind.
    EXPECT_NE(dynamic_cast<const OrvInterfacePreview::BaseViewMode *>(interface->baseView().get()), nullptr);
    EXPECT_FALSE(interface->modal());
    EXPECT_FALSE(interface->currentToast());
    EXPECT_FALSE(interface->navigationView());
    EXPECT_FALSE(interface->overlayView());
    EXPECT_FALSE(interface->notification());
    EXPECT_FALSE(interface->edgeColor());
    EXPECT_TRUE(interface->isNotOnboarding());
    EXPECT_TRUE(interface->isMainView());
    // Empty address, server and account together mean the preview network has no service to talk
    // to.
    EXPECT_TRUE(network->baseURL().isEmpty());
    EXPECT_TRUE(network->keychainServer().isEmpty());
    EXPECT_TRUE(network->authTokenAccount().isEmpty());
    EXPECT_EQ(network->interface(), interface.get());
}

TEST(PreviewColors, TheElevenColoursInTheirOrder)
{
    const ColorSet &colors = OrvInterfacePreview::colorsUsed();
    // The fourth number is the opacity out of 255, so 204 is 80 percent and 153 is 60 percent.
    const std::vector<std::pair<QColor, QColor>> fields{
        {colors.bgOn, QColor(Qt::white)},
        {colors.bgOff, QColor(Qt::gray)},
        {colors.hierarchyHigh, QColor(Qt::black)},
        {colors.hierarchyMedium, QColor(0, 0, 0, 204)},
        {colors.hierarchyLow, QColor(Qt::gray)},
        {colors.accent, QColor(Qt::blue)},
        {colors.warning, QColor(Qt::yellow)},
        {colors.error, QColor(247, 51, 99)},
        {colors.success, QColor(0, 178, 139)},
        {colors.shadow, QColor(0, 0, 0, 71)},
        {colors.highlight, QColor(255, 255, 255, 153)},
    };
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].first, fields[i].second) << "position " << i + 1;
    EXPECT_EQ(colors.error, palette::dreamRed());
    EXPECT_EQ(colors.success, palette::dreamGreen());
    // Compares addresses, not values: a separate engine must hand out the same shared colour set,
    // not a copy of it.
    EXPECT_EQ(&colors, &OrvInterfacePreview().colors());
}

TEST_F(PreviewObjects, EveryWriteAnnouncesAndAddsToItsHistory)
{
    int announcements = 0;
    QObject::connect(interface.get(), &InterfaceEngine::changed, [&] { ++announcements; });

    interface->setBaseView(std::make_shared<const OrvInterfacePreview::BaseViewMode>());
    EXPECT_EQ(interface->baseViewHistory().values.size(), 2u);
    // One call to setBaseView() writes twice, once to the base view history and once, with an
    // empty page, to the navigation history. That explains the two announcements.
    EXPECT_EQ(interface->navigationHistory().values.size(), 2u); // an absent page, also with none open
    EXPECT_EQ(announcements, 2);

    const ModalValue sheet = std::make_shared<const ModalRepresentable>();
    interface->setModal(sheet);
    // Setting the same sheet again is not filtered out: the history goes from 1 to 3 entries and
    // the announcements from 2 to 4.
    interface->setModal(sheet);
    EXPECT_EQ(interface->modalHistory().values.size(), 3u);
    EXPECT_EQ(announcements, 4);

    // Assigning through the returned reference bypasses the setter, and with it the signal. The
    // two setters below keep no history and are silent as well.
    interface->navigationHistory() = History<NavigationPage>(nullptr);
    EXPECT_EQ(announcements, 4); // replacing the history announces nothing
    interface->setLoadIndefinite(false);
    interface->setEdgeColor(QColor(Qt::red));
    EXPECT_EQ(announcements, 4);
}

TEST_F(PreviewObjects, EachHistoryWriteAnnouncesOnceAndAddsAnEntryAlsoForTheSameValue)
{
    int announcements = 0;
    QObject::connect(interface.get(), &InterfaceEngine::changed, [&] { ++announcements; });
    const auto page = std::make_shared<const SamplePage>();
    const auto overlay = std::make_shared<const OverlayViewMode>(OverlayViewMode::Kind::pdf, QUrl());
    const NotificationItem banner{QStringLiteral("Saved"), {}, {}, {}, NotificationItem::NotificationType::success, {}};
    const ToastType toast = ToastType::toast(ToastItem{QStringLiteral("Saved"), {}, {}, {}, {}});

    struct Case {
        const char *value;
        std::function<void()> write;
        std::function<std::size_t()> entries;
    };
    // The modal case writes null over a modal that is already empty, so it covers a write that
    // changes nothing. The lambdas capture by reference and must not outlive this test.
    const std::vector<Case> cases{
        {"modal", [&] { interface->setModal(nullptr); }, [&] { return interface->modalHistory().values.size(); }},
        {"toast", [&] { interface->setToast(toast); }, [&] { return interface->toastHistory().values.size(); }},
        {"navigationView", [&] { interface->setNavigationView(page); },
         [&] { return interface->navigationHistory().values.size(); }},
        {"overlayView", [&] { interface->setOverlayView(overlay); },
         [&] { return interface->overlayHistory().values.size(); }},
        {"notification", [&] { interface->setNotification(banner); },
         [&] { return interface->notificationHistory().values.size(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The counter runs on from one case to the next, so the starting values are taken afresh
        // before writing twice.
        const int announced = announcements;
        const std::size_t entries = c.entries();
        c.write();
        c.write();
        EXPECT_EQ(announcements, announced + 2);
        EXPECT_EQ(c.entries(), entries + 2);
    }
}

TEST_F(PreviewObjects, AlwaysMainWhateverTheBaseViewHolds)
{
    // A base view type unknown to the preview; both answers stay true, so they do not depend on
    // what kind of view is set.
    struct Onboarding : BaseViewRepresentable {};
    interface->setBaseView(std::make_shared<const Onboarding>());
    EXPECT_TRUE(interface->isNotOnboarding());
    EXPECT_TRUE(interface->isMainView());

    interface->setNavigationView(std::make_shared<const SamplePage>());
    interface->setBaseView(std::make_shared<const OrvInterfacePreview::BaseViewMode>());
    EXPECT_FALSE(interface->navigationView()) << "a new base view closes the open page";
}

TEST_F(PreviewObjects, TheInterfaceHoldsItsNetworkAndTheNetworkHoldsItOnlyWeakly)
{
    auto owned = std::make_unique<OrvNetworkPreview>(interface.get(), http::Transport::manager());
    // A QPointer does not own its object and becomes null when the object is destroyed, which
    // makes the release visible further down.
    const QPointer<OrvNetworkPreview> held = owned.get();
    interface->setNetwork(std::move(owned));
    EXPECT_EQ(interface->network(), held);
    EXPECT_EQ(held->interface(), interface.get());
    // Destroying the interface must take the network it was given with it. The fixture's own
    // network was not handed over and stays alive.
    interface.reset();
    EXPECT_FALSE(held) << "released with the interface: no cycle";
}

TEST_F(PreviewObjects, NetworkErrorsShowAtEveryLevelUntilTheirTimeIsUp)
{
    struct Case {
        OrvDebugLevel level;
        std::optional<QString> message;
    };
    // The messages cover a missing text, a real one and an empty one. A missing message is shown
    // as an empty string, and no debug level suppresses the notification.
    const std::vector<Case> cases{
        {OrvDebugLevel::development, std::nullopt},
        {OrvDebugLevel::internalBeta, QStringLiteral("The service did not answer.")},
        {OrvDebugLevel::publicBeta, QString()},
        {OrvDebugLevel::production, std::nullopt},
    };
    for (const auto &[level, message] : cases) {
        SCOPED_TRACE(int(level));
        network->handleNetworkError(message, level);
        // The notification is posted, not set directly, so the event loop has to run before it can
        // be read.
        QCoreApplication::processEvents();
        ASSERT_TRUE(interface->notification());
        EXPECT_EQ(interface->notification()->headline, QStringLiteral("Networking Error"));
        EXPECT_EQ(interface->notification()->message, message.value_or(QString()));
        EXPECT_EQ(interface->notification()->iconImage, QStringLiteral("globe"));
        EXPECT_EQ(interface->notification()->accentColor, QColor(Qt::blue));
        EXPECT_EQ(interface->notification()->notificationType, NotificationItem::NotificationType::error);
        EXPECT_FALSE(interface->notification()->tapAction);
        EXPECT_EQ(interface->edgeColor(), palette::dreamRed());
        // Together the two advances make 3200 ms. They also leave the interface without a
        // notification or edge colour, so the next level starts from a clean state.
        clock.advance(std::chrono::milliseconds(3199));
        EXPECT_TRUE(interface->notification());
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_FALSE(interface->notification());
        EXPECT_FALSE(interface->edgeColor());
    }
}

TEST_F(PreviewObjects, OnceTheInterfaceIsGoneNothingHappens)
{
    // The fixture destroys the interface before the network here, the reverse of the usual order,
    // so the network's pointer must turn null by itself.
    interface.reset();
    EXPECT_EQ(network->interface(), nullptr);
    network->handleNetworkError(QStringLiteral("lost"), OrvDebugLevel::production);
    QCoreApplication::processEvents();
    // The clock outlives the interface, and an empty queue shows that no clearing was scheduled
    // for a notification that could not be shown.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(PreviewObjects, TheGreetFlowOnlyGreets)
{
    int announcements = 0;
    QObject::connect(interface.get(), &InterfaceEngine::changed, [&] { ++announcements; });
    QObject::connect(network.get(), &OrvAuthCore::changed, [&] { ++announcements; });
    StdoutCapture output;
    // Called twice to show that the flow keeps no memory of having run: the greeting is printed
    // both times.
    network->startGreetFlow();
    network->startGreetFlow();
    // Gives posted work a chance to run, so a delayed announcement or page would be caught by the
    // checks that follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(output.text(), "Greetings\nGreetings\n");
    EXPECT_EQ(announcements, 0);
    // The single entry is the empty page every navigation history here starts with, so the flow
    // has opened nothing.
    EXPECT_EQ(interface->navigationHistory().values.size(), 1u);
    EXPECT_FALSE(network->user());
    EXPECT_FALSE(network->terms());
    EXPECT_FALSE(network->privacy());
}
