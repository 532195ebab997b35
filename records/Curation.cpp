/*
 * Decodes the home feed in two ways: strictly as a whole record, or leniently field by field. The
 * lenient path sends each field to one of two helpers, and overload resolution picks the list
 * helper for optional vectors. Both helpers add to one shared count of what they left out.
 */
#include "records/Curation.h"

#include "foundation/coding/JsonCoding.h"

namespace Curation {

PELMOX_JSON_RECORD(Global, announcements, dailyShowcase, news, showcases, businesses)

namespace {

template <class T>
void readLeniently(const Json &j, const char *key, std::optional<T> &value, int &unreadable)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return;
    try {
        value = it->get<T>();
    } catch (const std::exception &) {
        ++unreadable;
    }
}

// With three items of which the second fails, the list keeps the first and third in order and the
// count rises by one.
template <class T>
void readLeniently(const Json &j, const char *key, std::optional<std::vector<T>> &list, int &unreadable)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return;
    if (!it->is_array()) {
        // A value that is no array counts once and leaves the list absent.
        ++unreadable;
        return;
    }
    // Made present before any item is read, so a list whose items all fail ends up empty, not
    // absent.
    list.emplace();
    for (const Json &item : *it) {
        try {
            list->push_back(item.get<T>());
        } catch (const std::exception &) {
            ++unreadable;
        }
    }
}

} // namespace

void from_json(const Json &j, Readable &value)
{
    if (!j.is_object())
        throw DecodingError("the feed is not a JSON object");
    // The helpers only add to the count and skip missing fields, so a reused value must be reset
    // first.
    value = {};
    readLeniently(j, "announcements", value.feed.announcements, value.unreadable);
    readLeniently(j, "dailyShowcase", value.feed.dailyShowcase, value.unreadable);
    readLeniently(j, "news", value.feed.news, value.unreadable);
    readLeniently(j, "showcases", value.feed.showcases, value.unreadable);
    readLeniently(j, "businesses", value.feed.businesses, value.unreadable);
}

} // namespace Curation
