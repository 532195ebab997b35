/*
 * Codes a geo-IP lookup result through one list of keys and members that encoding and decoding
 * share, so a field added there takes part in both.
 */
#include "records/client/IPLog.h"

#include "foundation/coding/JsonCoding.h"

namespace {

// Visits every field with its JSON key, in declaration order.
template <class Record, class Visit>
void forEachField(Record &r, Visit &&visit)
{
    visit("status", r.status);
    visit("continent", r.continent);
    visit("continentCode", r.continentCode);
    visit("country", r.country);
    visit("countryCode", r.countryCode);
    visit("region", r.region);
    visit("regionName", r.regionName);
    visit("city", r.city);
    visit("district", r.district);
    visit("zip", r.zip);
    visit("lat", r.lat);
    visit("lon", r.lon);
    visit("timezone", r.timezone);
    visit("offset", r.offset);
    visit("currency", r.currency);
    visit("isp", r.isp);
    visit("org", r.org);
    // The only field whose key differs from its member name; the key is what the JSON carries.
    visit("as", r.ipLogAs);
    visit("asname", r.asname);
    visit("reverse", r.reverse);
    visit("mobile", r.mobile);
    visit("proxy", r.proxy);
    visit("hosting", r.hosting);
    visit("query", r.query);
}

} // namespace

void to_json(Json &j, const IPLog &value)
{
    j = Json::object();
    // `Record` is deduced as const here and as mutable in from_json, which lets one template serve
    // both.
    forEachField(value, [&j](const char *key, const auto &field) { json_coding::encodeField(j, key, field); });
}

void from_json(const Json &j, IPLog &value)
{
    // Refuses null, arrays and plain values before any field of `value` is touched.
    if (!j.is_object())
        throw DecodingError("expected an object for IPLog");
    forEachField(value, [&j](const char *key, auto &field) { json_coding::decodeField(j, key, field); });
}
