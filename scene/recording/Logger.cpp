/*
 * Fills in tag and message in one pass, so a "%2" inside the tag stays as it is.
 */
#include "scene/recording/Logger.h"

#include "platform/runtime/ConsoleLog.h"

void Logger::log(const QString &tag, const QString &message)
{
    consoleLine(QStringLiteral("%1: %2").arg(tag, message));
}
