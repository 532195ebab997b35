#pragma once

// What the three catalogue families (furniture, materials, skies) share: the roles of a category
// enumeration, an item and a group, and the group and owned-item shapes the families reuse.

#include "records/AssetType.h"
#include "records/BusinessMicro.h"
#include "records/UserMicro.h"

#include "records/client/ServerEnumName.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A kind's category enumeration: cases with display titles and the service's enumeration name.
template <class C>
concept AssetCategory = std::is_enum_v<C> && json_coding::Codable<C> && requires(C category)
{
    {
        title(category)
        } -> std::convertible_to<std::string_view>;
    {
        ServerEnumName<C>::value
        } -> std::convertible_to<std::string_view>;
};

// One catalogue item.
template <class D>
concept AssetData = json_coding::Codable<D> && record_equality::Hashable<D> && requires(D &item)
{
    requires AssetCategory<typename D::Category>;
    {
        item.title
        } -> std::same_as<std::string &>;
    {
        item.imageURL
        } -> std::same_as<std::string &>;
    {
        item.id
        } -> std::same_as<std::optional<Uuid> &>;
    {
        item.category
        } -> std::same_as<typename D::Category &>;
    {
        item.assetType
        } -> std::same_as<AssetType &>;
};

// One category of the catalogue with its items, in the order received. Each family declares and
// defines the coding of its own group and owned item, like its other records.
template <AssetCategory C, AssetData D>
struct CategoryGroup {
    using AssociatedCategory = C;
    using AssociatedData = D;

    C category{};
    std::vector<D> data{};

    PELMOX_FRIEND_RECORD_EQUALITY(CategoryGroup, category, data)
};

template <class G>
concept AssetGroup =
    AssetCategory<typename G::AssociatedCategory> && AssetData<typename G::AssociatedData> && requires(G &group)
{
    {
        group.category
        } -> std::same_as<typename G::AssociatedCategory &>;
    {
        group.data
        } -> std::same_as<std::vector<typename G::AssociatedData> &>;
};

// An item with the account that owns it: user, then business.
template <AssetData D>
struct OwnedAsset {
    std::optional<User::Micro> user{};
    std::optional<Business::Micro> business{};
    D micro{};

    PELMOX_FRIEND_RECORD_EQUALITY(OwnedAsset, user, business, micro)
};
