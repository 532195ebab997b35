#pragma once

#include "scene/PelmoxMeta.h"

#include <QString>

#include <functional>

// The unit record of a model or furniture package: the first "pmeta" file (exact letter case) in
// folder. Meters at the origin without one, when it cannot be read, or when it does not decode.
// status hears the progress lines.
PelmoxMeta readPackageMeta(const QString &folder, const std::function<void(const QString &)> &status = {});
