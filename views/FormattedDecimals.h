#pragma once

#include <QString>

// value with a fixed number of decimals, exact ties rounded to the even neighbour (12.5 -> "12").
QString formattedDecimals(double value, int decimals);
