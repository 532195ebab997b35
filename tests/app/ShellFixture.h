#pragma once

#include "tests/service/account/MemorySecretStore.h"
#include "tests/session/NoticeLog.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TransportIdle.h"

#include "app/PelmoxMultiplatformApp.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "resources/samples/GeneratedResources.h"

#include "platform/image/RemoteImageLoader.h"
#include "platform/map/MapSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The application object against the local test service, with the token in memory and every
// notification recorded. Nobody is signed in unless a test stores a token before makeApp().
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}"));
        // The map tab's tiles come from the local service too (unscripted, they fail harmlessly).
        SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                         (service.baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png")).toStdString());
        // The home feed's placeholder names the sample records' pictures: they come from the generated
        // ones, as in preview mode, so that no test reaches the internet.
        imaging::RemoteImageLoader::shared().serveOnlyFrom(
            imaging::ImageCache(generatedResource(QStringLiteral("samples/pictures"))));
    }

    // The application registers the device as it starts; no test ends with that request open.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    void makeApp()
    {
        app = std::make_unique<PelmoxMultiplatformApp>(settings, nullptr, &secrets);
        app->network().setPositionSourceFactory([](QObject *) { return nullptr; });
        notices = std::make_unique<NoticeLog>(app->engine());
    }

    void storeToken()
    {
        secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = QStringLiteral(
            "tok-123");
    }

    std::vector<TestService::ReceivedRequest> requestsStartingWith(const std::string &prefix) const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : service.requests())
            if (r.path.starts_with(prefix))
                out.push_back(r);
        return out;
    }

    static void drainMainThread() { ::drainMainThread(); }

    // The reply of GET /v1/auth/token for a signed-in user "ada".
    static std::string signedInUser()
    {
        User::Micro micro;
        micro.id = Uuid::random();
        micro.username = "ada";
        return json_coding::encodeString(User::Personal::make(micro, "ada@example.com", "tok", std::nullopt,
                                                              std::nullopt, std::nullopt, std::nullopt, true, true));
    }

    // The sample home feed, as GET /curation replies it.
    static std::string feedJSON()
    {
        QFile file(QStringLiteral(":/samples/CurationResponse.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<PelmoxMultiplatformApp> app;
    std::unique_ptr<NoticeLog> notices;
};
