#pragma once

#include <QString>

#include <optional>

namespace archive {

// The name of an archive entry as a path relative to the folder it is extracted into: "/" separators (a "\" counts
// as one too), no empty or "." steps and no trailing "/". Empty when the name is unsafe: empty, absolute ("/x",
// "\x", "C:x"), holding a ".." step or a NUL character. Entry names that pass never leave the folder.
std::optional<QString> safeEntryPath(const QString &name);

} // namespace archive
