#pragma once

#include "records/BusinessTeamMember.h"
#include "records/Project.h"
#include "records/ShowcaseMicro.h"
#include "records/UserMicro.h"

#include "records/client/RelationshipStatus.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The public record of a user as another user sees it.
struct User::Global {
    std::optional<RelationshipStatus> relationship{};
    std::optional<std::vector<BusinessTeamMember::Global>> businessTeams{};
    Micro micro{};
    std::optional<std::vector<Showcase::Micro>> savedShowcases{};

    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(User::Global)
PELMOX_RECORD_EQUALITY(User::Global, relationship, businessTeams, micro, savedShowcases)

// The signed-in user's own record. It carries the summary and the memberships twice (its own and
// those inside `global`); nothing keeps the copies in step, and its identity follows its own `micro`.
struct User::Personal {
    Global global{};
    Micro micro{};
    std::optional<std::string> email{};
    std::optional<std::string> token{};
    std::optional<std::vector<BusinessTeamMember::Personal>> businessTeams{};
    std::optional<std::vector<Project::Global>> projects{};
    std::optional<std::int64_t> totalBytesUsed{};
    bool hasAcceptedTermsAndConditions = false;
    bool hasAcceptedPrivacyPolicy = false;

    // Builds `global` from the summary and saved showcases, with no relationship and no teams.
    static Personal make(Micro micro, std::optional<std::string> email, std::optional<std::string> token,
                         std::optional<std::vector<BusinessTeamMember::Personal>> businessTeams,
                         std::optional<std::vector<Project::Global>> projects,
                         std::optional<std::int64_t> totalBytesUsed,
                         std::optional<std::vector<Showcase::Micro>> savedShowcases, bool hasAcceptedTermsAndConditions,
                         bool hasAcceptedPrivacyPolicy);

    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(User::Personal)
PELMOX_RECORD_EQUALITY(User::Personal, global, micro, email, token, businessTeams, projects, totalBytesUsed,
                       hasAcceptedTermsAndConditions, hasAcceptedPrivacyPolicy)

// The body of the sign-up request; every key is written, also when empty.
struct User::CreateData {
    std::string username{};
    std::string email{};
    std::string password{};
    std::string name{};
    std::string firstName{};
    std::string lastName{};
};
PELMOX_JSON_DECLARE(User::CreateData)

// The body of the account update: the user's own record and, optionally, a new password.
struct User::PutData {
    Personal personal{};
    std::optional<std::string> password{};
};
PELMOX_JSON_DECLARE(User::PutData)
