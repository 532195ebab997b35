/*
 * Drives a LoaderView through its three states, skeleton, failure and content, with a test service
 * answering the loader's requests. A sample record goes through the same page builder as the
 * loaded one, so the skeleton holds a real button, and a shared click counter tells whether a
 * click got through. Replies arrive through the event loop, so the tests that load wait for a
 * state before reading the widget that shows it.
 */
#include "tests/service/TestCore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "service/NetworkLoader.h"
#include "widgets/loading/LoadFailureView.h"
#include "widgets/loading/LoaderView.h"
#include "widgets/loading/SkeletonView.h"
#include "ui-kit/KitButton.h"

#include "foundation/coding/JsonCoding.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Profile {
    std::string name;
};
PELMOX_JSON_RECORD(Profile, name)

// A page with the profile's name and a button that counts its clicks.
struct ProfilePage {
    int clicks = 0;

    QWidget *operator()(const Profile &profile)
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *name = new QLabel(QString::fromStdString(profile.name));
        name->setObjectName(QStringLiteral("name"));
        layout->addWidget(name);
        auto *button = new QPushButton(QStringLiteral("Follow"));
        // The lambda keeps a pointer to this object, so it has to outlive the pages it builds. The
        // fixture member does, because the views are locals of the test bodies.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        layout->addWidget(button);
        return page;
    }
};

QString shownName(const RecordViewBase &view)
{
    // The search starts at the widget now on show. Without such a label the result is a null
    // string, which fails the comparison instead of crashing.
    const auto *label = view.current()->findChild<QLabel *>(QStringLiteral("name"));
    return label ? label->text() : QString();
}

} // namespace

class LoaderViewTest : public ::testing::Test {
protected:
    NetworkLoader<Profile>::Request get() const
    {
        return {service.url(QStringLiteral("/user")), std::nullopt, QStringLiteral("GET"), std::nullopt};
    }

    // Declared before core, whose initialiser reads the service's address.
    TestService service;
    TestCore core{service.baseURL()};
    ProfilePage page;
    // Calls the member through this. Storing page itself in the std::function would copy it, and
    // clicks would be counted in the copy.
    std::function<QWidget *(const Profile &)> provider = [this](const Profile &p) { return page(p); };
};

TEST_F(LoaderViewTest, SkeletonTakesNoInputUntilTheRecordArrives)
{
    // The reply is held for 300 ms, which leaves time to look at the skeleton and click it first.
    service.on("GET", "/user", TestService::Reply{200, R"({"name":"Ada"})", {}, 300ms});
    NetworkLoader<Profile> loader(&core, get());
    LoaderView<Profile> view(loader, Profile{"Sample Person"}, provider);
    view.resize(300, 200);
    view.show();
    ASSERT_EQ(view.state(), RecordViewBase::State::skeleton);
    auto *skeleton = qobject_cast<SkeletonView *>(view.current());
    ASSERT_TRUE(skeleton);
    EXPECT_FALSE(skeleton->isEnabled());
    EXPECT_TRUE(skeleton->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto *button = skeleton->findChild<QPushButton *>();
    // The click goes to the window, so Qt looks up the widget under the point and respects the
    // transparent attribute. Sent straight to the button, it would skip that lookup.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, button->mapTo(&view, button->rect().center()));
    EXPECT_EQ(page.clicks, 0);

    ASSERT_TRUE(waitFor([&] { return view.state() == RecordViewBase::State::content; }));
    EXPECT_EQ(shownName(view), QStringLiteral("Ada"));
    // Looked up again, because the earlier pointer belongs to the skeleton's page.
    button = view.current()->findChild<QPushButton *>();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(page.clicks, 1);
}

TEST_F(LoaderViewTest, FailedLoadShowsTheErrorStateAndRetryLoadsAgain)
{
    // The first request gets status 500 and the second gets the record, so content can appear only
    // after a retry.
    service.onSequence(
        "GET", "/user",
        {TestService::Reply::json(R"({"reason":"boom"})", 500), TestService::Reply::json(R"({"name":"Grace"})")});
    NetworkLoader<Profile> loader(&core, get());
    LoaderView<Profile> view(loader, Profile{"Sample Person"}, provider);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.state() == RecordViewBase::State::failure; }));
    EXPECT_FALSE(loader.value());
    EXPECT_EQ(loader.failure()->status, 500);
    EXPECT_EQ(page.clicks, 0);

    auto *failure = qobject_cast<LoadFailureView *>(view.current());
    ASSERT_TRUE(failure);
    QTest::mouseClick(&failure->retryButton(), Qt::LeftButton, {}, failure->retryButton().rect().center());
    // Checked without waiting: the click itself brings the skeleton back, before the second reply.
    EXPECT_EQ(view.state(), RecordViewBase::State::skeleton);
    ASSERT_TRUE(waitFor([&] { return view.state() == RecordViewBase::State::content; }));
    EXPECT_EQ(shownName(view), QStringLiteral("Grace"));
    EXPECT_FALSE(loader.failure());
    EXPECT_EQ(service.requestCount(), 2u);
}

TEST_F(LoaderViewTest, ValueLoaderShowsTheContentAtOnceAndSendsNothing)
{
    NetworkLoader<Profile> loader(Profile{"Linus"});
    LoaderView<Profile> view(loader, Profile{"Sample Person"}, provider);
    EXPECT_EQ(view.state(), RecordViewBase::State::content);
    EXPECT_EQ(shownName(view), QStringLiteral("Linus"));
    // Runs the event loop for a moment, so that a request sent by mistake would be counted.
    QTest::qWait(50);
    EXPECT_EQ(service.requestCount(), 0u);
}
