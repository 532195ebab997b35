/*
 * Writes the line as UTF-8 by byte count, then a newline, and flushes.
 */
#include "platform/runtime/ConsoleLog.h"

#include <cstdio>

void consoleLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
