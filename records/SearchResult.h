#pragma once

#include "records/BusinessMicro.h"
#include "records/ShowcaseMicro.h"
#include "records/TourItem.h"
#include "records/UserMicro.h"

#include "foundation/coding/JsonCodingFwd.h"

#include <optional>
#include <string>
#include <variant>

// One hit of the text and geographic searches: a user, a business, a showcase or a tour stop.
// Travels as an object whose single key names the case: {"showcase": {...}}.
struct SearchResult {
    std::variant<User::Micro, Business::Micro, Showcase::Micro, TourItem> value{};

    // The carried record's id as upper-case UUID text; absent when the record has none.
    std::optional<std::string> id() const;

    friend bool operator==(const SearchResult &, const SearchResult &) = default;
};

// What a hit shows: the user's name, the business's display name, the showcase's or the tour stop's title.
std::string title(const SearchResult &result);
// The user's first and last name joined by one space (each empty when absent), the business's legal name,
// "by " and the showcase's business, or the title of the tour stop's showcase; empty when absent.
std::string subtitle(const SearchResult &result);
// The address of the hit's picture: the profile picture, the showcase's first image or the tour stop's
// picture; absent when there is none or it is empty.
std::optional<std::string> imageURL(const SearchResult &result);

void to_json(Json &j, const SearchResult &value);
// Keys that name no case are ignored; an object without a case key fails with "Unabled to decode enum.".
void from_json(const Json &j, SearchResult &value);
