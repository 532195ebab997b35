#include "platform/map/MapSettings.h"

#include "OrvCore/ServiceOrigin.h"
#include "OrvCore/SettingsStore.h"

namespace geo {

MapSettings MapSettings::load(const SettingsStore &store)
{
    MapSettings settings;
    const auto read = [&store](const char *key, QString &field) {
        if (auto value = store.string(QString::fromLatin1(key)); value && !value->isEmpty())
            field = *value;
    };
    read(tileURLTemplateKey, settings.tileURLTemplate);
    read(tileAttributionKey, settings.tileAttribution);
    read(geocoderURLKey, settings.geocoderURL);
    read(userAgentKey, settings.userAgent);
    return settings;
}

QUrl MapSettings::tileURL(const TileKey &key) const
{
    QString text = tileURLTemplate;
    text.replace(QLatin1String("{z}"), QString::number(key.z))
        .replace(QLatin1String("{x}"), QString::number(key.x))
        .replace(QLatin1String("{y}"), QString::number(key.y));
    const QUrl url(text, QUrl::StrictMode);
    return ServiceOrigin::isWebURL(url) ? url : QUrl();
}

} // namespace geo
