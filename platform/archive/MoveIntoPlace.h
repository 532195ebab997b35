#pragma once

#include "platform/archive/ArchiveError.h"

#include <optional>

namespace archive {

enum class ExistingDestination { refuse, replace };

// True when anything stands at `path`, a dangling link included.
bool pathTaken(const QString &path);

// Renames `from` to `to` in one step; both lie on one file system. With ExistingDestination::refuse nothing that
// stands at `to` is replaced, an empty folder included (which a plain rename would replace). `from` stays where it
// is when the move fails.
std::optional<ArchiveError> moveIntoPlace(const QString &from, const QString &to, ExistingDestination existing);

} // namespace archive
