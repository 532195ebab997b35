#pragma once

#include <QString>

// One plain line on standard output, flushed at once.
void consoleLine(const QString &line);
