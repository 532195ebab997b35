#pragma once

#include <QString>

#include <cstdint>

// File sizes as a person reads them, in decimal units (1 KB = 1,000 bytes): whole bytes and KB, one
// decimal for MB, two for GB and above, no trailing zeros, "1 byte" in the singular and 0 as "Zero KB".
// A value that rounds up to 1,000 of a unit is written in the next unit ("1 MB", not "1,000 KB").
namespace byte_count {

QString fileSize(std::int64_t bytes);

} // namespace byte_count
