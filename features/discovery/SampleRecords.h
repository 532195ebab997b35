#pragma once

#include "records/Curation.h"
#include "records/ShowcaseMicro.h"

// The application's sample records, part of the program: a missing or unreadable one stops it.
// The sample home feed (placeholder and preview mode).
Curation::Global loadSampleFeed();
// The summary of the sample showcase, for placeholder records.
Showcase::Micro loadSampleShowcase();
