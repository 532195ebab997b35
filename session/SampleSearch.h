#pragma once

#include "records/SearchResult.h"

#include <QString>

#include <vector>

// Preview mode's text search over the sample home feed: its businesses by display name, its showcases by
// title and their tour stops by title (each carrying its showcase), matching the query anywhere in the name
// whatever its case, in that order.
std::vector<SearchResult> searchSampleRecords(const QString &query);
