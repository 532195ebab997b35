#pragma once

#include <QtGlobal>

namespace archive {

// What an extraction may unpack: entries and uncompressed bytes, absolute and relative to the archive's size.
struct ExtractionLimits {
    qint64 maxEntries = 20'000;
    quint64 maxTotalBytes = quint64(16) << 30;
    // Beyond expansionAllowance, an archive may unpack to at most this many times its own size.
    quint64 maxExpansionRatio = 100;
    quint64 expansionAllowance = quint64(64) << 20;
};

} // namespace archive
