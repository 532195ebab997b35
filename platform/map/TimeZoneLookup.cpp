/*
 * Maps a coordinate and country code to a time zone id. The constructor parses the table once into
 * lists of zones keyed by upper-case country code, dropping rows it cannot use; zoneFor() then
 * only reads them. With a country it picks the nearest listed location, and without one it
 * computes an Etc zone from the longitude alone. Both paths pass through systemKnows(), the first
 * at load time, the second at lookup.
 */
#include "platform/map/TimeZoneLookup.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <numbers>

namespace geo {

namespace {

// One ISO 6709 component: sign, then degrees of `degreeDigits` digits, minutes and optional seconds.
std::optional<double> parseAngle(QStringView text, int degreeDigits)
{
    // Two degree digits allow 5 or 7 characters including the sign, three allow 6 or 8.
    if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4)
        return std::nullopt;
    bool ok = true;
    // Once a part fails to parse, ok stays false because the later conversions are skipped.
    const double degrees = text.mid(1, degreeDigits).toInt(&ok);
    const double minutes = ok ? text.mid(1 + degreeDigits, 2).toInt(&ok) : 0;
    const double seconds = ok && text.size() > 1 + degreeDigits + 2 ? text.mid(1 + degreeDigits + 2, 2).toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    // The sign applies to the whole sum, so minutes and seconds count away from zero: "-0740023"
    // is -(74 + 0/60 + 23/3600), about -74.006.
    return text.front() == u'-' ? -value : value;
}

// "+4852+00220" or "+404251-0740023".
std::optional<Coordinate> parseLocation(const QString &text)
{
    // Searching from index 1 passes over the latitude's own sign; in "+4852+00220" the split is at
    // 5.
    const qsizetype split = text.indexOf(QRegularExpression(QStringLiteral("[+-]")), 1);
    if (split < 0)
        return std::nullopt;
    const auto latitude = parseAngle(QStringView(text).left(split), 2);
    const auto longitude = parseAngle(QStringView(text).mid(split), 3);
    if (!latitude || !longitude)
        return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

// A flat approximation, left squared because it is only compared. Degrees of longitude shrink with
// the cosine of the latitude: at 60° a difference of 10° counts as 5.
double squaredAngularDistance(const Coordinate &a, const Coordinate &b)
{
    const double meanLatitude = (a.latitude + b.latitude) / 2 * std::numbers::pi / 180.0;
    const double dLongitude = normalizedLongitude(a.longitude - b.longitude) * std::cos(meanLatitude);
    const double dLatitude = a.latitude - b.latitude;
    return dLatitude * dLatitude + dLongitude * dLongitude;
}

// The system's list of zones leaves out the Etc zones, which it can load all the same.
bool systemKnows(const std::string &id)
{
    const QByteArray name = QByteArray::fromStdString(id);
    return QTimeZone::isTimeZoneIdAvailable(name) || (name.startsWith("Etc/") && QTimeZone(name).isValid());
}

} // namespace

TimeZoneLookup::TimeZoneLookup(const QString &table)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3)
            continue;
        const auto location = parseLocation(fields[1]);
        if (!location || !systemKnows(fields[2].toStdString()))
            continue;
        // A row may name several countries: "FR,MC" files the same zone under both FR and MC.
        for (const QString &country : fields[0].split(u','))
            zonesByCountry_[country.toUpper().toStdString()].push_back({*location, fields[2].toStdString()});
    }
}

const TimeZoneLookup &TimeZoneLookup::system()
{
    // A function-local static is initialised on the first call, and only once even when threads
    // race for it.
    static const TimeZoneLookup lookup(QStringLiteral("/usr/share/zoneinfo/zone.tab"));
    return lookup;
}

std::optional<std::string> TimeZoneLookup::zoneFor(const Coordinate &coordinate, std::string_view countryCode) const
{
    if (countryCode.empty()) {
        // Each zone reaches 7.5° to either side of its meridian: -70° gives -4.67, rounded to -5,
        // hence "Etc/GMT+5".
        const int hours = int(std::lround(normalizedLongitude(coordinate.longitude) / 15.0));
        // The sign of the Etc zones is inverted: Etc/GMT-2 is two hours east of Greenwich.
        const std::string id = hours == 0
                                   ? "Etc/GMT"
                                   : "Etc/GMT" + std::string(hours > 0 ? "-" : "+") + std::to_string(std::abs(hours));
        return systemKnows(id) ? std::optional(id) : std::nullopt;
    }
    const auto it = zonesByCountry_.find(
        QString::fromUtf8(countryCode.data(), qsizetype(countryCode.size())).toUpper().toStdString());
    if (it == zonesByCountry_.end())
        return std::nullopt;
    // The constructor creates a country's list only when adding a zone to it, so the loop runs at
    // least once and nearest is set. On equal distances the earlier row wins.
    const Zone *nearest = nullptr;
    double best = 0;
    for (const Zone &zone : it->second) {
        const double distance = squaredAngularDistance(zone.location, coordinate);
        if (!nearest || distance < best) {
            nearest = &zone;
            best = distance;
        }
    }
    return nearest->id;
}

} // namespace geo
