#pragma once

#include "foundation/coding/Uuid.h"

#include <QString>

namespace studio {

// The longest file name the studio writes or uploads for a package name is this many bytes longer than the name.
inline constexpr int longestPackageSuffix = 13; // "featuredImage"; ".pelmoxmodel" is 12
inline constexpr int fileNameByteLimit = 255;

// The base of every file name of a publication: the title percent-encoded (Unicode letters, marks and numbers
// kept), cut at a whole character so that every name made from it stays under fileNameByteLimit bytes, then "-"
// and the selection's local id.
QString packageName(const QString &title, const Uuid &localID);

} // namespace studio
