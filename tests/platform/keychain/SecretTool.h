/*
 * Runs secret-tool as a child process and reads its output, so a test can compare what the secret
 * service holds with what the program's own store reports. Both queries select items by the same
 * attribute pairs and block the caller for up to ten seconds.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the secret service from outside the program, with the desktop's own command-line tool.
namespace secret_tool {

inline QStringList attributes(const QString &server, const QString &account)
{
    return {QStringLiteral("user"),     account, QStringLiteral("server"), server, QStringLiteral("type"),
            QStringLiteral("plaintext")};
}

inline std::optional<QString> lookup(const QString &server, const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes(server, account));
    // A tool that cannot start, runs over the limit or exits with a nonzero code gives nullopt.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// How many items carry these attributes.
inline int count(const QString &server, const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("search"), QStringLiteral("--all")} + attributes(server, account));
    tool.waitForFinished(10000);
    // Both streams are joined, so the count does not depend on which one carries the secret lines.
    const QString listing = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    return int(listing.count(QStringLiteral("secret = ")));
}

} // namespace secret_tool
