#pragma once

#include "tests/service/account/MemorySecretStore.h"
#include "tests/session/NoticeLog.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "foundation/SettingsStore.h"
#include "scene/InertModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A signed-in session against the local test service: Network, Engine and a scene hub whose
// slots are inert, with every notification recorded.
class NetworkHarness : public ::testing::Test {
protected:
    NetworkHarness()
    {
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        // The application's cache folder lives in this test's own folder.
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}"));
        storeToken();
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        spatial = std::make_unique<Spatial>(inertModules());
        engine = std::make_unique<Engine>(network.get(), spatial.get());
        notices = std::make_unique<NoticeLog>(*engine);
        engine->setBaseViewMode(engine::BaseViewMode::main(engine::MainViewMode::showcases));
    }

    static Spatial::Modules inertModules()
    {
        auto inert = [] { return std::make_unique<InertModule>(); };
        return {inert(), inert(), inert(), inert(), inert(), inert(), inert(), inert()};
    }

    void storeToken()
    {
        secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = token;
    }

    // Requests other than device registration and the user refresh that follows a change.
    std::vector<TestService::ReceivedRequest> calls() const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : service.requests())
            if (r.path != "/v1/notify/update" && r.path != "/v1/auth/token")
                out.push_back(r);
        return out;
    }

    static void drainMainThread() { ::drainMainThread(); }

    const QString token = QStringLiteral("tok-123");
    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NoticeLog> notices;
};
