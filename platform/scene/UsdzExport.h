#pragma once

// Kept for exporting an asset as a USDZ file; nothing in the program uses it yet.

#include <QString>

#include <functional>
#include <optional>

namespace asset {
struct Asset;
}

namespace scene {

// Writes an asset as a USDZ package to a new file, never replacing one: the package is made under a
// private, uniquely named temporary folder beside the destination and renamed into place, and removed
// when anything fails.
class UsdzExport {
public:
    // success, and the error of a failed write or move (none for a refused destination).
    using Completion = std::function<void(bool success, const std::optional<QString> &error)>;

    // Runs on the calling thread and reports exactly once, later, on the main thread (nothing
    // without a completion). Refused: a destination that exists, or whose extension is not exactly
    // "usdz".
    static void exportUSDZ(const asset::Asset &asset, const QString &destination, Completion completion = {});
};

} // namespace scene
