/*
 * Builds sample records from small pieces: a business and a user make a team member, and members
 * and showcases fill the larger records. Texts are fixed here, showcases come from a bundled
 * resource, and identifiers made here are random on every call. Two calls therefore never describe
 * the same business by identifier, although their texts are equal.
 */
#include "session/Constants.h"

#include "resources/samples/GeneratedResources.h"
#include "resources/samples/SampleRecord.h"

#include <vector>

namespace Constants {
namespace {

// Sets the length of both the team lists and the showcase lists.
constexpr int sampleCount = 3;

std::vector<Showcase::Global> sampleShowcases()
{
    std::vector<Showcase::Global> showcases;
    // The resource is read anew in each round. When it cannot be read the list is simply empty, so
    // callers must not count on three entries.
    for (int i = 0; i < sampleCount; ++i)
        if (auto showcase = sampleShowcase())
            showcases.push_back(std::move(*showcase));
    return showcases;
}

} // namespace

Business::Micro sampleBusiness()
{
    return {
        Uuid::random(),
        "Halden & Roe",
        "haldenroe.studio",
        "https://content.pelmox.com/media/6B1F3C2A/logo.jpg",
        "Halden & Roe is an interior architecture studio working across the Wasatch Front. We design calm, "
        "daylight-led homes and small workplaces: converted lofts, mountain cabins and the occasional corner shop. "
        "Every project starts with a survey of how the light moves through the rooms across a day and a year, and "
        "ends with a walkable 3D showcase that our clients keep long after the builders have left. The studio was "
        "founded by two architects who met restoring a grain store downtown; today a team of nine designers, "
        "drafters and visualisation artists works from the same building. We collaborate closely with local "
        "builders and craftspeople, prefer materials that age well, and publish our finished projects so that "
        "future clients can walk through them before we ever draw a line for them.",
        "Halden & Roe Interiors LLC",
        "214 South 400 West\nSuite 3\nSalt Lake City, UT 84101",
        "40.7637,-111.9015",
    };
}

BusinessTeamMember::Global sampleTeamMember()
{
    User::Micro user;
    user.username = "ingrid.halden";
    user.profilePicURL = "https://content.pelmox.com/media/users/ingrid-halden.jpg";
    user.firstName = "Ingrid";
    user.lastName = "Halden";
    user.websiteURL = "https://haldenroe.studio/team/ingrid";
    // The membership gets its own random identifier and a freshly built business, so three calls
    // give three businesses with the same name but different identifiers.
    return {Uuid::random(), sampleBusiness(), user, TeamRole::owner};
}

User::Global sampleGlobalUser()
{
    User::Global user;
    user.relationship = RelationshipStatus::following;
    // The list is optional in the record; emplace() makes it present before members are added.
    user.businessTeams.emplace();
    for (int i = 0; i < sampleCount; ++i)
        user.businessTeams->push_back(sampleTeamMember());
    user.micro = sampleTeamMember().user;
    // sampleTeamMember() leaves the user's identifier unset, so it is filled in here, after the
    // copy that would overwrite it.
    user.micro.id = Uuid::random();
    // Made present before the showcase is read, so a missing resource gives an empty list rather
    // than an absent one.
    user.savedShowcases.emplace();
    if (auto showcase = sampleShowcase())
        user.savedShowcases->push_back(showcase->micro);
    return user;
}

std::optional<Showcase::Global> sampleShowcase()
{
    return sampleRecord<Showcase::Global>(QStringLiteral("ShowcaseResponse"));
}

Business::Personal samplePersonalBusiness()
{
    // The team starts empty in the initialiser and is filled by the loop below.
    Business::Personal business{sampleBusiness(), {}, sampleShowcases(), 120040302};
    // The inner braces wrap the shared membership in the element type of this record's team;
    // sampleGlobalBusiness() stores the membership directly.
    for (int i = 0; i < sampleCount; ++i)
        business.team.push_back({sampleTeamMember()});
    return business;
}

Business::Global sampleGlobalBusiness()
{
    Business::Global business{sampleBusiness(), {}, sampleShowcases()};
    for (int i = 0; i < sampleCount; ++i)
        business.team.push_back(sampleTeamMember());
    return business;
}

QUrl bundledFphPDFURL()
{
    return QUrl::fromLocalFile(generatedResource(QStringLiteral("fph.pdf")));
}

} // namespace Constants
