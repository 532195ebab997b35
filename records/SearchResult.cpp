/*
 * Turns a search hit into display texts, an id and JSON by dispatching on the variant's active
 * alternative. The display functions and id() visit the carried record. Encoding uses the
 * alternative's index to pick its key in caseKeys, and decoding matches a key back to that index,
 * so the table and the variant must change together.
 */
#include "records/SearchResult.h"

#include "foundation/coding/JsonCoding.h"

#include <array>

namespace {

// The JSON key of each case, in the order of the variant's alternatives.
constexpr std::array<const char *, 4> caseKeys{"user", "business", "showcase", "tourItem"};

// Turns the run-time position `found` into a compile-time type by stepping `index` up from 0. For
// "tourItem", found is 3, so the calls for 0, 1 and 2 pass on and the fourth decodes a TourItem.
template <std::size_t index>
void decodeCase(const Json &j, std::size_t found, SearchResult &result)
{
    // Ends the recursion at the table's size; variant_alternative_t has no type for index 4.
    if constexpr (index < caseKeys.size()) {
        if (found == index) {
            using Record = std::variant_alternative_t<index, decltype(result.value)>;
            // The record is decoded before the assignment, so a decoding failure leaves the
            // earlier value in place.
            result.value = j.get<Record>();
        } else {
            decodeCase<index + 1>(j, found, result);
        }
    }
}

} // namespace

namespace {

// Merges several lambdas into one overload set for std::visit. A lambda naming the exact record
// type wins over a generic `const auto &` one.
template <class... Handlers>
struct Cases : Handlers... {
    using Handlers::operator()...;
};

std::optional<std::string> nonEmpty(const std::optional<std::string> &text)
{
    return text && !text->empty() ? text : std::nullopt;
}

} // namespace

std::string title(const SearchResult &result)
{
    // The generic handler serves showcases and tour stops; a new alternative without a `title`
    // member would not compile here.
    return std::visit(Cases{
                          [](const User::Micro &user) { return user.username; },
                          [](const Business::Micro &business) { return business.displayName; },
                          [](const auto &titled) { return titled.title; },
                      },
                      result.value);
}

std::string subtitle(const SearchResult &result)
{
    return std::visit(
        Cases{
            [](const User::Micro &user) { return user.firstName.value_or("") + " " + user.lastName.value_or(""); },
            [](const Business::Micro &business) { return business.legalName.value_or(""); },
            [](const Showcase::Micro &showcase) { return "by " + showcase.business.displayName; },
            [](const TourItem &stop) { return stop.showcase ? stop.showcase->title : std::string(); },
        },
        result.value);
}

std::optional<std::string> imageURL(const SearchResult &result)
{
    return std::visit(Cases{
                          [](const Showcase::Micro &showcase) {
                              // front() needs a non-empty list. Only the first image counts: an
                              // empty first address gives no picture even when a second one
                              // exists.
                              return showcase.imageURLs.empty() ? std::nullopt : nonEmpty(showcase.imageURLs.front());
                          },
                          [](const TourItem &stop) { return nonEmpty(stop.imageURL); },
                          [](const auto &account) { return nonEmpty(account.profilePicURL); },
                      },
                      result.value);
}

std::optional<std::string> SearchResult::id() const
{
    // The explicit reference return type avoids copying the id; it refers into `value`, which
    // outlives this call.
    const auto &recordID = std::visit([](const auto &record) -> const std::optional<Uuid> & { return record.id; },
                                      value);
    if (!recordID)
        return std::nullopt;
    return recordID->string();
}

void to_json(Json &j, const SearchResult &value)
{
    j = Json::object();
    std::visit([&](const auto &record) { json_coding::encodeField(j, caseKeys[value.value.index()], record); },
               value.value);
}

void from_json(const Json &j, SearchResult &value)
{
    if (!j.is_object())
        throw DecodingError("expected an object for SearchResult");
    // The first case key in the object's own order decides; the others are not read.
    for (const auto &[key, inner] : j.items()) {
        for (std::size_t i = 0; i < caseKeys.size(); ++i) {
            if (key == caseKeys[i]) {
                decodeCase<0>(inner, i, value);
                return;
            }
        }
    }
    throw DecodingError("Unabled to decode enum.");
}
