/*
 * Defines the team roles, the text each has in JSON, the name of the matching server enum, and a
 * compile-time test that splits the roles into core and other ones. A new role needs an enumerator
 * and a row in the JSON table, and a decision in isCoreRole.
 */
#pragma once

#include "records/client/ServerEnumName.h"

#include "foundation/coding/JsonCodingFwd.h"

// The role a member holds in a business's team; shown as its case name.
enum class TeamRole {
    owner,
    principal,
    projectManager,
    interiorDesigner,
    drafter,
    visualization,
    engineer,
    contractor,
    subContractor,
    developer,
    consultant,
    accountant,
    lighting,
    constructionManager,
    landscape,
    surveyor,
    investor,
};
// These strings are the coded form, so renaming an enumerator need not change them, while editing
// a string changes the data exchanged.
PELMOX_JSON_ENUM(TeamRole, {{TeamRole::owner, "owner"},
                            {TeamRole::principal, "principal"},
                            {TeamRole::projectManager, "projectManager"},
                            {TeamRole::interiorDesigner, "interiorDesigner"},
                            {TeamRole::drafter, "drafter"},
                            {TeamRole::visualization, "visualization"},
                            {TeamRole::engineer, "engineer"},
                            {TeamRole::contractor, "contractor"},
                            {TeamRole::subContractor, "subContractor"},
                            {TeamRole::developer, "developer"},
                            {TeamRole::consultant, "consultant"},
                            {TeamRole::accountant, "accountant"},
                            {TeamRole::lighting, "lighting"},
                            {TeamRole::constructionManager, "constructionManager"},
                            {TeamRole::landscape, "landscape"},
                            {TeamRole::surveyor, "surveyor"},
                            {TeamRole::investor, "investor"}})

template <>
struct ServerEnumName<TeamRole> {
    static constexpr std::string_view value = "team_role_enum";
};

// Sorts by an explicit list, not by enumerator order: accountant is core although the engineer and
// contractor roles declared before it are not.
constexpr bool isCoreRole(TeamRole role)
{
    switch (role) {
    case TeamRole::owner:
    case TeamRole::principal:
    case TeamRole::projectManager:
    case TeamRole::interiorDesigner:
    case TeamRole::drafter:
    case TeamRole::visualization:
    case TeamRole::accountant:
        return true;
    // The remaining ten roles land here, as does a role added later; the compiler will not warn
    // that it was left unsorted.
    default:
        return false;
    }
}
