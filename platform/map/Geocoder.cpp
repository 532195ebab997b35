/*
 * Sends text searches and coordinate lookups to a geocoder and turns its JSON answers into places.
 * search() and reverse() each build a query and hand get() their own generation counter and
 * decoder; get() builds the URL, sends the request and judges the reply. Decoding has two steps:
 * the fields are first copied into Wire structs of optional strings, then place() checks and
 * merges them and adds a time zone. Decoders throw on an answer of the wrong shape, and get()
 * catches that and reports it as a failure.
 */
#include "platform/map/Geocoder.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/map/TimeZoneLookup.h"

#include <QLocale>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace geo {

namespace {

using Json = nlohmann::json;

// The geocoder's JSON v2 answer; field names are the service's keys.
struct WireAddress {
    // wireAddress() fills these by position and they share one type, so a changed order would
    // still compile but mix up the fields.
    std::optional<std::string> house_number, road, pedestrian, city, town, village, hamlet, municipality, state,
        postcode, country, country_code;
};

struct WirePlace {
    // Filled by position in wirePlace(), so the order must match there. The position comes as text
    // and is converted later by parseDegrees().
    std::optional<std::string> lat, lon, name, display_name, error;
    std::optional<WireAddress> address;
};

const Json &object(const Json &j)
{
    // Looking up a key in a JSON value that is no object finds nothing, so without this check a
    // number or a list would pass as an object with every field absent.
    if (!j.is_object())
        throw std::runtime_error("expected an object");
    return j;
}

// A text field; absent or null is none, any other kind refuses the answer.
std::optional<std::string> text(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::runtime_error(std::string("expected a string for \"") + key + "\"");
    return it->get<std::string>();
}

WireAddress wireAddress(const Json &j)
{
    object(j);
    return {text(j, "house_number"), text(j, "road"),     text(j, "pedestrian"), text(j, "city"),
            text(j, "town"),         text(j, "village"),  text(j, "hamlet"),     text(j, "municipality"),
            text(j, "state"),        text(j, "postcode"), text(j, "country"),    text(j, "country_code")};
}

WirePlace wirePlace(const Json &j)
{
    object(j);
    WirePlace wire{text(j, "lat"), text(j, "lon"), text(j, "name"), text(j, "display_name"), text(j, "error"), {}};
    // A null address counts as absent; any other value that is no object makes wireAddress()
    // throw.
    if (const auto it = j.find("address"); it != j.end() && !it->is_null())
        wire.address = wireAddress(*it);
    return wire;
}

Json parse(const QByteArray &body)
{
    // Throws on malformed or empty input, which get() reports as an unreadable answer.
    return Json::parse(body.constData(), body.constData() + body.size());
}

// Returns the first candidate that is present and not empty, or an empty string when there is
// none. An empty field thus never hides a filled one further down the list.
std::string firstOf(std::initializer_list<const std::optional<std::string> *> candidates)
{
    for (const auto *candidate : candidates)
        if (*candidate && !(*candidate)->empty())
            return **candidate;
    return {};
}

std::optional<double> parseDegrees(const std::optional<std::string> &text)
{
    double value = 0;
    // from_chars ignores the locale, so the decimal sign is a point in any user language. Only the
    // start of the text has to be a number.
    if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

PostalAddress postalAddress(const WireAddress &wire)
{
    PostalAddress address;
    const std::string street = firstOf({&wire.road, &wire.pedestrian});
    // "12" and "Main Street" become "12 Main Street"; a house number without a street is dropped.
    address.street = wire.house_number && !street.empty() ? *wire.house_number + " " + street : street;
    // Ordered by preference: with both a city and a village present, the city is taken.
    address.city = firstOf({&wire.city, &wire.town, &wire.village, &wire.hamlet, &wire.municipality});
    address.state = wire.state.value_or("");
    address.postalCode = wire.postcode.value_or("");
    address.country = wire.country.value_or("");
    // "de" becomes "DE", also for the time zone lookup in place(), which receives this code.
    address.countryCode = QString::fromStdString(wire.country_code.value_or("")).toUpper().toStdString();
    return address;
}

// A place without a usable position is left out.
std::optional<Place> place(const WirePlace &wire, const TimeZoneLookup &timeZones)
{
    const auto latitude = parseDegrees(wire.lat);
    const auto longitude = parseDegrees(wire.lon);
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    Place result;
    result.coordinate = {*latitude, *longitude};
    result.name = firstOf({&wire.name});
    // Falls back to the display name up to its first comma: "Old Mill, Main Street, Town" gives
    // "Old Mill". Without a comma, find() returns npos and substr() keeps the whole text.
    if (result.name.empty() && wire.display_name)
        result.name = wire.display_name->substr(0, wire.display_name->find(','));
    if (wire.address)
        result.postalAddress = postalAddress(*wire.address);
    // Must follow the address, since the country code is passed along with the position; it is
    // empty when the answer has no address.
    result.timeZone = timeZones.zoneFor(result.coordinate,
                                        result.postalAddress ? result.postalAddress->countryCode : "");
    return result;
}

std::vector<Place> decodeSearch(const QByteArray &body, const TimeZoneLookup &timeZones)
{
    const Json answer = parse(body);
    if (!answer.is_array())
        throw std::runtime_error("expected a list of places");
    std::vector<Place> places;
    // An element without a usable position is merely skipped, but one of the wrong shape throws
    // and refuses the whole list.
    for (const Json &element : answer)
        if (auto found = place(wirePlace(element), timeZones))
            places.push_back(std::move(*found));
    return places;
}

// Nothing at the coordinate comes as an object holding only "error".
std::vector<Place> decodeReverse(const QByteArray &body, const TimeZoneLookup &timeZones)
{
    const WirePlace wire = wirePlace(parse(body));
    // An empty list is a successful answer, so get() calls done and not failed.
    if (wire.error)
        return {};
    auto found = place(wire, timeZones);
    return found ? std::vector<Place>{std::move(*found)} : std::vector<Place>{};
}

QString number(double value)
{
    // Writes the fewest digits that read back as the same double, with a decimal point in any
    // locale.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

Geocoder::Geocoder(MapSettings settings, QObject *parent)
    : Geocoder(std::move(settings), TimeZoneLookup::system(), parent)
{
}

// The table is kept by reference, so it must outlive the geocoder.
Geocoder::Geocoder(MapSettings settings, const TimeZoneLookup &timeZones, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), timeZones_(timeZones)
{
}

// Counts only in searchGeneration_, so a new search leaves a reverse lookup under way alone.
void Geocoder::search(const QString &query, const std::optional<Region> &region, PlacesHandler done,
                      FailureHandler failed)
{
    Query items{{QStringLiteral("q"), query},
                {QStringLiteral("format"), QStringLiteral("jsonv2")},
                {QStringLiteral("addressdetails"), QStringLiteral("1")},
                {QStringLiteral("limit"), QString::number(searchLimit)}};
    // A region spanning the full 360 degrees would prefer nothing, so it is sent without a box.
    if (region && !region->isEmpty() && region->span.longitudeDelta < 360) {
        // viewbox is west,north,east,south; results inside are preferred, not required.
        const double halfLatitude = region->span.latitudeDelta / 2, halfLongitude = region->span.longitudeDelta / 2;
        // The box is cut at the map's edges, not wrapped: a centre at longitude 175 with a span of
        // 20 gives 165 to 180, and the part beyond the date line is left out.
        const double west = std::max(-180.0, region->center.longitude - halfLongitude);
        const double east = std::min(180.0, region->center.longitude + halfLongitude);
        const double north = std::min(90.0, region->center.latitude + halfLatitude);
        const double south = std::max(-90.0, region->center.latitude - halfLatitude);
        items.emplace_back(QStringLiteral("viewbox"),
                           QStringList{number(west), number(north), number(east), number(south)}.join(u','));
    }
    get(QStringLiteral("search"), items, &Geocoder::searchGeneration_, decodeSearch, std::move(done),
        std::move(failed));
}

void Geocoder::reverse(const Coordinate &coordinate, PlacesHandler done, FailureHandler failed)
{
    // A longitude past the date line, such as 190, is sent as -170; the latitude goes out as
    // given.
    const Query items{{QStringLiteral("lat"), number(coordinate.latitude)},
                      {QStringLiteral("lon"), number(normalizedLongitude(coordinate.longitude))},
                      {QStringLiteral("format"), QStringLiteral("jsonv2")},
                      {QStringLiteral("addressdetails"), QStringLiteral("1")}};
    get(QStringLiteral("reverse"), items, &Geocoder::reverseGeneration_, decodeReverse, std::move(done),
        std::move(failed));
}

// Puts the endpoint and the query onto the configured base. An empty result means that the setting
// cannot serve as a base, which get() reports as a failure.
QUrl Geocoder::endpointURL(const QString &endpoint, const Query &query) const
{
    QUrl url(settings_.geocoderURL.trimmed(), QUrl::StrictMode);
    // A base with its own query or fragment is refused, as the query set below would replace the
    // one and the other would trail behind it.
    if (!http::isWebURL(url) || url.hasQuery() || url.hasFragment())
        return {};
    QString path = url.path();
    // Base paths "/geo" and "/geo/" both lead to "/geo/search".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + endpoint);
    // Every reserved character is escaped, '+' and '&' included, so a value arrives as typed.
    QByteArray encoded;
    for (const auto &[key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        // The value "a+b & c" becomes "a%2Bb%20%26%20c".
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    // The text is already percent-encoded; setting it as decoded text would escape each '%' a
    // second time.
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

void Geocoder::get(const QString &endpoint, const Query &query, quint64 Geocoder::*generation, Decoder decode,
                   PlacesHandler done, FailureHandler failed)
{
    // Raised before the URL is checked, so even a request that is refused below supersedes the
    // earlier one.
    const quint64 ticket = ++(this->*generation);
    const QUrl url = endpointURL(endpoint, query);
    const auto finish = [self = QPointer(this), generation, ticket, decode, done = std::move(done),
                         failed = std::move(failed)](const http::Reply &reply) {
        // After two quick searches with tickets 1 and 2 the counter stands at 2, so the answer to
        // ticket 1 is dropped whenever it comes. A destroyed geocoder drops its answers too.
        if (!self || (*self).*generation != ticket)
            return;
        QString problem;
        if (reply.isSuccess()) {
            std::optional<std::vector<Place>> places;
            try {
                places = decode(reply.body, self->timeZones_);
            } catch (const std::exception &e) {
                problem = QStringLiteral("The geocoder's answer could not be read: ") + QString::fromUtf8(e.what());
            }
            // done runs outside the try block, so an exception thrown by the caller's handler is
            // not mistaken for an unreadable answer.
            if (places) {
                if (done)
                    done(std::move(*places));
                return;
            }
        } else if (reply.transportFailed()) {
            problem = QStringLiteral("The geocoder could not be reached: ") + reply.errorString;
        } else {
            problem = QStringLiteral("The geocoder answered with status %1.").arg(reply.status);
        }
        if (failed)
            failed(problem);
    };

    if (url.isEmpty()) {
        // A refused setting goes through finish as a reply of its own, so the ticket check and the
        // choice of callback are the same as for a real answer.
        http::Reply refused;
        refused.error = QNetworkReply::ProtocolUnknownError;
        refused.errorString =
            QStringLiteral("the setting %1 is not an http(s) URL").arg(QLatin1String(MapSettings::geocoderURLKey));
        // Queued, so that the failure handler never runs inside search() or reverse().
        QMetaObject::invokeMethod(
            this, [finish, refused] { finish(refused); }, Qt::QueuedConnection);
        return;
    }
    http::Request request;
    request.request.setUrl(url);
    request.request.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
    http::Transport::send(std::move(request), finish);
}

} // namespace geo

#include "moc_Geocoder.cpp"
