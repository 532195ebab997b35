/*
 * Assembles the signed-in user's record from its parts and defines the JSON coding of the user
 * records other than the summary.
 */
#include "records/User.h"

#include "foundation/coding/JsonCoding.h"

User::Personal User::Personal::make(Micro micro, std::optional<std::string> email, std::optional<std::string> token,
                                    std::optional<std::vector<BusinessTeamMember::Personal>> businessTeams,
                                    std::optional<std::vector<Project::Global>> projects,
                                    std::optional<std::int64_t> totalBytesUsed,
                                    std::optional<std::vector<Showcase::Micro>> savedShowcases,
                                    bool hasAcceptedTermsAndConditions, bool hasAcceptedPrivacyPolicy)
{
    // `micro` is copied here because the next statement moves it into the outer record; moving it
    // here would leave that one hollow. The team list is present but empty, which differs from an
    // absent one when compared.
    Global global{std::nullopt, std::vector<BusinessTeamMember::Global>{}, micro, std::move(savedShowcases)};
    // Values are matched by position, so their order must follow the members' declaration order in
    // User::Personal.
    return {std::move(global),        std::move(micro),    std::move(email), std::move(token),
            std::move(businessTeams), std::move(projects), totalBytesUsed,   hasAcceptedTermsAndConditions,
            hasAcceptedPrivacyPolicy};
}

PELMOX_JSON_RECORD(User::Global, relationship, businessTeams, micro, savedShowcases)

PELMOX_JSON_RECORD(User::Personal, global, micro, email, token, businessTeams, projects, totalBytesUsed,
                   hasAcceptedTermsAndConditions, hasAcceptedPrivacyPolicy)

PELMOX_JSON_RECORD(User::CreateData, username, email, password, name, firstName, lastName)

PELMOX_JSON_RECORD(User::PutData, personal, password)
