#pragma once

#include "records/Business.h"
#include "records/BusinessTeamMember.h"
#include "records/Showcase.h"
#include "records/User.h"

#include <QUrl>

#include <optional>

// Sample records that stand in for real data while a screen waits for the service. Every call
// builds a new value with new random identifiers.
namespace Constants {

Business::Personal samplePersonalBusiness();
Business::Global sampleGlobalBusiness();

// A business summary, a user summary and an owner's membership joining them.
Business::Micro sampleBusiness();
BusinessTeamMember::Global sampleTeamMember();
// A followed user with three memberships and one saved showcase.
User::Global sampleGlobalUser();

// The showcase of the bundled resource "ShowcaseResponse.json"; absent when it cannot be read.
std::optional<Showcase::Global> sampleShowcase();

// The sample floor plan "fph.pdf" among the generated resources, which the studio's PDF step takes in preview mode.
QUrl bundledFphPDFURL();

} // namespace Constants
