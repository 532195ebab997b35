/*
 * Passes one line of text between launches of a program over a local socket.
 * sendToRunningInstance() is the sending side; listen() claims the name for the receiving side,
 * and acceptConnections() turns a connection's first complete line into messageReceived(). Both
 * sides rely on the closing line break that lineOf() adds, and on one size limit that counts this
 * break.
 */
#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

SingleInstance::SingleInstance(const QString &program, QObject *parent) : QObject(parent), name_(serverName(program)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &program)
{
    // The user's runtime folder is private to the user (Qt makes sure of that), so nobody else can
    // squat the name or listen in place of this program.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Program "notes" run by user 1000 gives "notes-1000.instance" in that folder. A full path is
    // used by the local socket classes as it stands.
    return QDir(folder).filePath(QStringLiteral("%1-%2.instance").arg(program).arg(::getuid()));
}

namespace {

QByteArray lineOf(const QString &message)
{
    QByteArray line = message.toUtf8();
    // The break ends the message on the wire, so breaks inside the text become spaces; otherwise
    // the receiver would stop at the first one.
    line.replace('\n', ' ');
    line.append('\n');
    return line;
}

} // namespace

bool SingleInstance::fits(const QString &message)
{
    // With a limit of 8192 bytes, 8191 bytes of UTF-8 text fit beside the line break.
    return lineOf(message).size() <= maximumMessageBytes;
}

bool SingleInstance::sendToRunningInstance(const QString &message, int timeoutMilliseconds) const
{
    const QByteArray line = lineOf(message);
    if (line.size() > maximumMessageBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    // Connecting, writing and closing each get the full timeout, so a call can block for about
    // three times timeoutMilliseconds.
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    socket.disconnectFromServer();
    // A socket with nothing left to send closes at once, and waiting is only allowed while it is
    // not yet unconnected.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMilliseconds);
    return true;
}

bool SingleInstance::listen()
{
    {
        // Somebody answering means another instance runs; a name nobody answers on is stale.
        QLocalSocket probe;
        probe.connectToServer(name_);
        // The other instance sees the probe as a connection that closes without a line, so it
        // signals no message.
        if (probe.waitForConnected(1000)) {
            error_ = QStringLiteral("another instance is running");
            return false;
        }
    }
    // On Unix a crashed instance leaves its socket file behind, and listening fails while that
    // exists. This must follow the probe, or it would take the name from a live instance.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        error_ = server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            if (!guard->canReadLine()) {
                // Without a line break yet, the rest is awaited in a later readyRead. The limit
                // keeps a sender that never ends its line from filling memory.
                if (guard->bytesAvailable() > maximumMessageBytes)
                    guard->abort();
                return;
            }
            const QByteArray line = guard->readLine(maximumMessageBytes + 1);
            // The line has been copied out and the connection is closed before the signal, so a
            // handler may take its time or run an event loop without needing the socket. One
            // connection carries one message.
            guard->disconnectFromServer();
            Q_EMIT messageReceived(QString::fromUtf8(line).chopped(line.endsWith('\n') ? 1 : 0));
        });
    }
}

#include "moc_SingleInstance.cpp"
