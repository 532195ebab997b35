#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings Qt prints while alive (and still prints them), so a test can require none:
// a painter that fails to begin leaves pixels undrawn and only says so on stderr.
class QtWarnings {
public:
    QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::collect)) { collected().clear(); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    QStringList messages() const { return collected(); }
    QString joined() const { return collected().join(QLatin1Char('\n')); }

private:
    static QStringList &collected()
    {
        static QStringList messages;
        return messages;
    }
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            collected() << message;
    }

    QtMessageHandler previous_;
};
