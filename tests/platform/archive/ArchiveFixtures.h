#pragma once

#include "platform/archive/ArchiveError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <ostream>
#include <vector>

namespace archive {
// Shows the message when an expectation on an error fails.
inline void PrintTo(const ArchiveError &error, std::ostream *out)
{
    *out << error.message.toStdString();
}
} // namespace archive

namespace archive_fixtures {

// Writes `data` to `path`, making its folder first.
void writeFile(const QString &path, const QByteArray &data);
QByteArray randomBytes(qsizetype size, quint32 seed);

// Every file (with its content) and folder (nullopt) under `root`, keyed by relative path.
using Tree = std::map<QString, std::optional<QByteArray>>;
Tree readTree(const QString &root);
// Names in `folder`, hidden ones included.
QStringList entriesIn(const QString &folder);

// An entry of a hand-made archive. `unixMode`, when given, is stored as Unix attributes (type and permissions).
struct CraftedEntry {
    QByteArray name;
    QByteArray data;
    std::optional<quint32> unixMode = std::nullopt;
};
// Writes an archive with exactly these entries, stored uncompressed or deflated.
void craftZip(const QString &path, const std::vector<CraftedEntry> &entries, bool store = false);

// Runs a command-line tool; the exit code, or -1 when it could not run. `output` gets stdout.
int runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
            const QString &workingDirectory = QString());

} // namespace archive_fixtures
