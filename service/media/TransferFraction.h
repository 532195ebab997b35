#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

// The fraction of a transfer done, in [0, 1]; none while the total size is unknown (zero or negative).
inline std::optional<double> transferFraction(qint64 done, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}
