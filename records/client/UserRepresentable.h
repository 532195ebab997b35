#pragma once

// What the account client needs of the application's user and device records. Each role is a
// JSON-codable, hashable record identified by an optional UUID `id` (stored, or read through id()
// where the identity is derived).

#include "records/client/OperatingSystem.h"
#include "records/client/RelationshipStatus.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace UrmAuth {

template <class T>
concept Record = json_coding::Codable<T> && std::equality_comparable<T> && record_equality::Hashable<T>;

// The compact public summary of a user.
template <class T>
concept MicroUserRepresentable = Record<T> && requires(T &user)
{
    {
        user.id
        } -> std::same_as<std::optional<Uuid> &>;
    {
        user.name
        } -> std::same_as<std::optional<std::string> &>;
    {
        user.username
        } -> std::same_as<std::string &>;
};

// The public record of a user, around its summary.
template <class T>
concept GlobalUserRepresentable = Record<T> && requires(T &user, const T &constUser)
{
    requires MicroUserRepresentable<std::remove_cvref_t<decltype(user.micro)>>;
    {
        constUser.id()
        } -> std::convertible_to<std::optional<Uuid>>;
    {
        user.relationship
        } -> std::same_as<std::optional<RelationshipStatus> &>;
};

// The signed-in user's own record.
template <class T>
concept PersonalUserRepresentable = Record<T> && requires(T &user, const T &constUser)
{
    {
        user.email
        } -> std::same_as<std::optional<std::string> &>;
    {
        user.token
        } -> std::same_as<std::optional<std::string> &>;
    requires GlobalUserRepresentable<std::remove_cvref_t<decltype(user.global)>>;
    {
        constUser.id()
        } -> std::convertible_to<std::optional<Uuid>>;
    {
        user.hasAcceptedTermsAndConditions
        } -> std::same_as<bool &>;
    {
        user.hasAcceptedPrivacyPolicy
        } -> std::same_as<bool &>;
};

// A device registered with the service for push notifications; it stores its own id.
template <class T>
concept AuthDeviceGlobalRepresentable = Record<T> && requires(T &device)
{
    requires MicroUserRepresentable<std::remove_cvref_t<decltype(device.user)>>;
    {
        device.id
        } -> std::same_as<std::optional<Uuid> &>;
    {
        device.system
        } -> std::same_as<OperatingSystem &>;
    {
        device.osVersion
        } -> std::same_as<std::string &>;
    {
        device.pushToken
        } -> std::same_as<std::optional<std::string> &>;
    {
        device.channels
        } -> std::same_as<std::vector<std::string> &>;
    requires std::constructible_from<T, decltype(device.user), std::optional<Uuid>, OperatingSystem, std::string,
                                     std::optional<std::string>, std::vector<std::string>>;
};

} // namespace UrmAuth
