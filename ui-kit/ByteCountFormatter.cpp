/*
 * Picks a unit by dividing by 1000 until the rounded value fits, then writes it without trailing
 * zeros. Zero and magnitudes below 1000 are handled before the unit loop.
 */
#include "ui-kit/ByteCountFormatter.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace byte_count {

namespace {

struct Unit {
    const char *name;
    int decimals;
};

constexpr std::array<Unit, 7> units{{{"bytes", 0}, {"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point; otherwise "100" would shrink to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

QString fileSize(std::int64_t bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    // The magnitude as a double; int64's extremes are far past the largest unit's rounding.
    const double magnitude = std::fabs(double(bytes));
    if (magnitude < 1000) {
        // The magnitude is below 1000 here, so llabs cannot overflow on the smallest int64.
        const auto whole = std::llabs(bytes);
        return sign + QString::number(whole) + (whole == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    std::size_t unit = 1;
    double scaled = magnitude / 1000;
    for (;;) {
        const double factor = std::pow(10.0, units[unit].decimals);
        const double rounded = std::round(scaled * factor) / factor;
        // The test uses the rounded value: 999,500 bytes round to 1000 KB, so the loop moves on
        // and gives "1 MB". The second condition keeps the index inside the table.
        if (rounded < 1000 || unit + 1 == units.size())
            return sign + number(rounded, units[unit].decimals) + u' ' + QLatin1String(units[unit].name);
        scaled /= 1000;
        ++unit;
    }
}

} // namespace byte_count
