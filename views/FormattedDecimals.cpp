#include "views/FormattedDecimals.h"

#include <cstdio>

QString formattedDecimals(double value, int decimals)
{
    // printf rounds the binary value to nearest, ties to even; QString::number rounds ties up.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return QString::fromLatin1(buffer);
}
