#pragma once

#include "tests/service/account/MemorySecretStore.h"
#include "tests/session/NoticeLog.h"

#include "session/Engine.h"
#include "scene/InertModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "session/Network.h"
#include "scene/Spatial.h"

#include "foundation/SettingsStore.h"

#include "tests/support/TestService.h"
#include "tests/support/EncodedImage.h"

#include <QTemporaryDir>

#include <memory>

// A hub's modules: inert slots, and the real environment (on the bundled resources) when asked for.
inline Spatial::Modules editingModules(EnvironmentModule **environment = nullptr)
{
    auto inert = [] { return std::make_unique<InertModule>(); };
    Spatial::Modules modules{inert(), inert(), inert(), inert(), inert(), inert(), inert(), inert()};
    if (environment) {
        auto real = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        *environment = real.get();
        modules.environment = std::move(real);
    }
    return modules;
}

// The application's three shared objects as a drawer page gets them: a REST client (against
// baseURL, or none, signed in with token when one is given), the engine with every notification
// recorded, and a hub on the given modules.
struct EditingSession {
    explicit EditingSession(Spatial::Modules modules, const QString &baseURL = {}, const QString &token = {})
    {
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        if (!baseURL.isEmpty())
            settings.setValue(QStringLiteral("service/baseURL"), baseURL.toStdString());
        if (!token.isEmpty())
            secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = token;
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        spatial = std::make_unique<Spatial>(std::move(modules));
        engine = std::make_unique<Engine>(network.get(), spatial.get());
        notices = std::make_unique<NoticeLog>(*engine);
    }

    QTemporaryDir dir;
    MemorySecretStore secrets;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NoticeLog> notices;
};
