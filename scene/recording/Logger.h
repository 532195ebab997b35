#pragma once

#include <QString>

// The video engine's log: one line on standard output, "tag: message".
class Logger {
public:
    Logger() = delete;
    static void log(const QString &tag, const QString &message);
};
