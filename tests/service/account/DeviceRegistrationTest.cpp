/*
 * Checks that a device is registered with the service once, kept in a file, and later sent again
 * with a push token. TestAuthService sends the requests and TestService replies with prepared
 * JSON; the device decoded from that answer is what the file then holds. The file at
 * CurrentDeviceFile::currentDeviceURL() is the state that decides what happens next: a readable
 * device stops another registration, while an absent or damaged one lets it go ahead. A reply has
 * to be set with service.on() before the call that needs it.
 */
#include "tests/service/account/AccountTesting.h"
#include "tests/support/StdoutCapture.h"

#include "foundation/coding/JsonCoding.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

class DeviceRegistration : public ::testing::Test {
protected:
    // Member order matters: auth's initializer calls service.baseURL(), so service must be built
    // first, and home is destroyed after both of them.
    IsolatedHome home;
    TestService service;
    TestAuthService auth{service.baseURL()};

    static AuthDeviceGlobal registered(std::optional<std::string> pushToken = std::nullopt)
    {
        return {User::Micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                            .username = "ingrid",
                            .createdDate = Timestamp::fromUnixSeconds(1700000000)},
                Uuid::parse("11111111-2222-4333-8444-555555555555"),
                OperatingSystem::macOS,
                "14.2",
                std::move(pushToken),
                {"news", "showcases"}};
    }

    // A failed ASSERT returns only from this helper, so the calling test carries on. WriteOnly
    // truncates, so nothing of an earlier device file remains.
    static void writeFile(const QByteArray &bytes)
    {
        QFile file(CurrentDeviceFile::currentDeviceURL());
        ASSERT_TRUE(QDir().mkpath(CurrentDeviceFile::documentsDirectory()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static Json fileJson()
    {
        QFile file(CurrentDeviceFile::currentDeviceURL());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(file.readAll().toStdString());
    }
};

} // namespace

TEST_F(DeviceRegistration, RegistersOnceThenNeverAgain)
{
    const AuthDeviceGlobal answer = registered();
    service.on("PUT", "/v1/notify/update", TestService::Reply::json(json_coding::encodeString(answer)));
    auth.memory.items[{QStringLiteral("127.0.0.1"), tokenAccount}] = QStringLiteral("tok-d");

    auth.registerDeviceIfNeeded(OperatingSystem::macOS);
    settle([&] { return QFile::exists(CurrentDeviceFile::currentDeviceURL()); });

    ASSERT_EQ(service.requestCount(), 1u);
    const auto request = service.requests().front();
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-d");
    const Json body = Json::parse(request.body);
    EXPECT_EQ(body, (Json{{"system", "macOS"}, {"osVersion", CurrentDeviceFile::currentOSVersion().toStdString()}}));

    // 1700000000 Unix seconds minus 978307200, the seconds from 1970 to the start of 2001, gives
    // 721692800.
    EXPECT_EQ(fileJson()["user"]["createdDate"], 721692800) << "reference-date seconds";
    ASSERT_TRUE(currentDevice<AuthDeviceGlobal>());
    EXPECT_TRUE(*currentDevice<AuthDeviceGlobal>() == answer);

    // A second object has to learn of the registration from the file. The wait gives a wrong
    // second request time to arrive before the count is compared.
    TestAuthService restarted(service.baseURL());
    restarted.registerDeviceIfNeeded(OperatingSystem::macOS);
    QTest::qWait(100);
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(DeviceRegistration, ABuildForAPlatformTheRecordsDoNotNameRegistersNothing)
{
    // With a valid reply ready, a request sent by mistake would be counted and could also leave a
    // device file, so both checks below mean something.
    service.on("PUT", "/v1/notify/update", TestService::Reply::json(json_coding::encodeString(registered())));
    auth.registerDeviceIfNeeded();
    QTest::qWait(100);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_FALSE(QFile::exists(CurrentDeviceFile::currentDeviceURL()));
}

TEST_F(DeviceRegistration, AFailedOrDamagedRegistrationIsTriedAgain)
{
    service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}", 500));
    Received<bool> updated;
    auth.updateDevice({.osVersion = "x"}, updated.sink());
    // Waits for the callback rather than for a true value, because false is the expected answer.
    settle([&] { return updated.calls > 0; });
    EXPECT_EQ(updated.value, false);
    EXPECT_FALSE(QFile::exists(CurrentDeviceFile::currentDeviceURL()));

    // The damage comes in three forms: text that is not JSON, a creation date given as text, and a
    // system name that is not known.
    for (const QByteArray &damaged : {QByteArray("{not json"), QByteArray(R"({"user":{"createdDate":"2023"}})"),
                                      QByteArray(R"({"system":"beos"})")}) {
        SCOPED_TRACE(damaged.toStdString());
        writeFile(damaged);
        EXPECT_FALSE(currentDevice<AuthDeviceGlobal>());
        service.clearLog();
        service.on("PUT", "/v1/notify/update", TestService::Reply::json(json_coding::encodeString(registered())));
        // Android is passed in, yet the stored device says macOS, because the service's answer is
        // what gets saved.
        auth.registerDeviceIfNeeded(OperatingSystem::android);
        settle([&] { return currentDevice<AuthDeviceGlobal>().has_value(); });
        EXPECT_EQ(service.requestCount(), 1u);
        EXPECT_TRUE(*currentDevice<AuthDeviceGlobal>() == registered());
    }
}

TEST_F(DeviceRegistration, PushTokenIsSentAsHexWithTheStoredDevice)
{
    QByteArray deviceToken(32, '\0');
    // Byte 0 is 10, written 0a, which would expose a dropped leading zero; byte 31 is 258 and
    // wraps to 2, written 02. The 32 bytes make 64 digits.
    for (int i = 0; i < deviceToken.size(); ++i)
        deviceToken[i] = char(i * 8 + 10);
    const std::string hex = deviceToken.toHex().toStdString();
    ASSERT_EQ(hex.size(), 64u);
    ASSERT_EQ(hex.substr(0, 2), "0a");

    std::string printed;
    {
        StdoutCapture output;
        auth.registerPushToken(deviceToken);
        QTest::qWait(100);
        printed = output.text();
    }
    EXPECT_NE(printed.find("Device Token: " + hex), std::string::npos);
    EXPECT_EQ(service.requestCount(), 0u) << "no device stored: the token is dropped";

    ASSERT_TRUE(saveAsCurrent(registered()));
    const AuthDeviceGlobal answer = registered(hex);
    service.on("PUT", "/v1/notify/update", TestService::Reply::json(json_coding::encodeString(answer)));
    {
        StdoutCapture output;
        auth.registerPushToken(deviceToken);
        settle([&] { return currentDevice<AuthDeviceGlobal>()->pushToken.has_value(); });
        printed = output.text();
    }

    ASSERT_EQ(service.requestCount(), 1u);
    const Json body = Json::parse(service.requests().front().body);
    // Id, system, version and channels come from the stored device, not from the running machine,
    // and its user is not sent.
    EXPECT_EQ(body, (Json{{"id", "11111111-2222-4333-8444-555555555555"},
                          {"pushToken", hex},
                          {"system", "macOS"},
                          {"osVersion", "14.2"},
                          {"channels", {"news", "showcases"}}}));
    EXPECT_TRUE(*currentDevice<AuthDeviceGlobal>() == answer);
    EXPECT_NE(printed.find("\ntrue\n"), std::string::npos) << "the update's outcome";
}

TEST_F(DeviceRegistration, AFolderThatCannotBeMadeStopsNothing)
{
    const QString folder = CurrentDeviceFile::documentsDirectory();
    // Only the parent is created, so a plain file can take the folder's own name and keep the
    // folder from being made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();

    EXPECT_FALSE(saveAsCurrent(registered()));
    service.on("PUT", "/v1/notify/update", TestService::Reply::json(json_coding::encodeString(registered())));
    Received<bool> updated;
    auth.updateDevice({.osVersion = "x"}, updated.sink());
    settle([&] { return updated.calls > 0; });
    EXPECT_EQ(updated.value, true) << "the service has the device; only the file is missing";
    EXPECT_FALSE(currentDevice<AuthDeviceGlobal>());
}
