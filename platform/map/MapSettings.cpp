/*
 * Lays stored texts over the built-in map settings and makes tile addresses from the template.
 */
#include "platform/map/MapSettings.h"

#include "platform/http/WebUrl.h"

namespace geo {

MapSettings MapSettings::load(const Lookup &lookup)
{
    MapSettings settings;
    const auto read = [&lookup](const char *key, QString &field) {
        // An empty stored value counts as unset, so storing an empty text brings back the default
        // and cannot blank a setting.
        if (auto value = lookup(QString::fromLatin1(key)); value && !value->isEmpty())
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
    // For zoom 3, column 4 and row 2, "{z}/{x}/{y}.png" becomes "3/4/2.png". A placeholder may
    // stand anywhere in the template, and each occurrence is replaced.
    text.replace(QLatin1String("{z}"), QString::number(key.z))
        .replace(QLatin1String("{x}"), QString::number(key.x))
        .replace(QLatin1String("{y}"), QString::number(key.y));
    const QUrl url(text, QUrl::StrictMode);
    return http::isWebURL(url) ? url : QUrl();
}

} // namespace geo
