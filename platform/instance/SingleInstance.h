#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one instance of a program per user. The first instance listens on a local socket named after
// the program and the user in the user's private runtime folder; a later launch hands it one line of text and
// exits. A name that nobody answers on any more (a crashed instance) is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Lines longer than this are refused; the sender's connection is dropped.
    static constexpr qsizetype maximumMessageBytes = 8 * 1024;

    explicit SingleInstance(const QString &program, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket path for program and the current user.
    static QString serverName(const QString &program);

    // Whether message can be handed over: its line is at most maximumMessageBytes long.
    static bool fits(const QString &message);

    // Hands message to a running instance. True when one took it; false when none is listening or the message
    // does not fit.
    bool sendToRunningInstance(const QString &message, int timeoutMilliseconds = 3000) const;

    // Starts listening, replacing a stale name. False (with the reason in errorString()) when
    // another instance answers or the name cannot be taken.
    bool listen();
    QString errorString() const { return error_; }

Q_SIGNALS:
    // A later launch's line, without its line break; may be empty.
    void messageReceived(const QString &message);

private:
    void acceptConnections();

    QString name_;
    QLocalServer *server_ = nullptr;
    QString error_;
};
