#pragma once

// What the three catalogue families (furniture, materials, skies) share: the roles of a category
// enumeration, an item and a group, and the group and owned-item shapes the families reuse.

#include "records/AssetType.h"
#include "records/BusinessMicro.h"
#include "records/UserMicro.h"

#include "client-records/ServerEnumName.h"

#include "OrvCore/UrmCore/JsonCoding.h"
#include "OrvCore/UrmCore/RecordEquality.h"
#include "OrvCore/UrmCore/Uuid.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A kind's category enumeration: cases with display titles and the service's enumeration name.
template <class C>
concept AssetCategory = std::is_enum_v<C> && json_coding::Codable<C> && requires(C category) {
    { title(category) } -> std::convertible_to<std::string_view>;
    { ServerEnumName<C>::value } -> std::convertible_to<std::string_view>;
};

// One catalogue item.
template <class D>
concept AssetData = json_coding::Codable<D> && record_equality::Hashable<D> && requires(D &item) {
    requires AssetCategory<typename D::Category>;
    { item.title } -> std::same_as<std::string &>;
    { item.imageURL } -> std::same_as<std::string &>;
    { item.id } -> std::same_as<std::optional<Uuid> &>;
    { item.category } -> std::same_as<typename D::Category &>;
    { item.assetType } -> std::same_as<AssetType &>;
};

// One category of the catalogue with its items, in the order received.
template <AssetCategory C, AssetData D>
struct CategoryGroup {
    using AssociatedCategory = C;
    using AssociatedData = D;

    C category{};
    std::vector<D> data{};

    friend void to_json(Json &j, const CategoryGroup &value)
    {
        j = Json::object();
        json_coding::encodeField(j, "category", value.category);
        json_coding::encodeField(j, "data", value.data);
    }
    friend void from_json(const Json &j, CategoryGroup &value)
    {
        if (!j.is_object())
            throw DecodingError("expected an object for a catalogue group");
        json_coding::decodeField(j, "category", value.category);
        json_coding::decodeField(j, "data", value.data);
    }
    friend bool operator==(const CategoryGroup &a, const CategoryGroup &b)
    {
        return a.category == b.category && record_equality::equal(a.data, b.data);
    }
    friend void hashInto(record_equality::Hasher &h, const CategoryGroup &value)
    {
        record_equality::feed(h, value.category);
        record_equality::feed(h, value.data);
    }
};

template <class G>
concept AssetGroup = AssetCategory<typename G::AssociatedCategory> && AssetData<typename G::AssociatedData> &&
    requires(G &group) {
        { group.category } -> std::same_as<typename G::AssociatedCategory &>;
        { group.data } -> std::same_as<std::vector<typename G::AssociatedData> &>;
    };

// An item with the account that owns it: user, then business.
template <AssetData D>
struct OwnedAsset {
    std::optional<User::Micro> user{};
    std::optional<Business::Micro> business{};
    D micro{};

    friend void to_json(Json &j, const OwnedAsset &value)
    {
        j = Json::object();
        json_coding::encodeField(j, "user", value.user);
        json_coding::encodeField(j, "business", value.business);
        json_coding::encodeField(j, "micro", value.micro);
    }
    friend void from_json(const Json &j, OwnedAsset &value)
    {
        if (!j.is_object())
            throw DecodingError("expected an object for an owned catalogue item");
        json_coding::decodeField(j, "user", value.user);
        json_coding::decodeField(j, "business", value.business);
        json_coding::decodeField(j, "micro", value.micro);
    }
    friend bool operator==(const OwnedAsset &a, const OwnedAsset &b)
    {
        return record_equality::equal(a.user, b.user) && record_equality::equal(a.business, b.business) &&
               a.micro == b.micro;
    }
    friend void hashInto(record_equality::Hasher &h, const OwnedAsset &value)
    {
        record_equality::feed(h, value.user);
        record_equality::feed(h, value.business);
        record_equality::feed(h, value.micro);
    }
};
