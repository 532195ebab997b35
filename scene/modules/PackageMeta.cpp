/*
 * Finds a package's unit record and decodes it, falling back to a default record at each point
 * where that fails.
 */
#include "scene/modules/PackageMeta.h"

#include "platform/runtime/ConsoleLog.h"

#include "foundation/coding/JsonCoding.h"

#include <QDir>
#include <QFile>

PelmoxMeta readPackageMeta(const QString &folder, const std::function<void(const QString &)> &status)
{
    const auto tell = [&status](const QString &line) {
        if (status)
            status(line);
    };
    // Sorted by name, so of a.pmeta and b.pmeta the first is taken, whatever order the file system
    // lists them in.
    const QStringList found = QDir(folder).entryList({QStringLiteral("*.pmeta")}, QDir::Files | QDir::CaseSensitive,
                                                     QDir::Name);
    tell(QStringLiteral("Locating Pelmox Unit .pmeta file"));
    if (found.isEmpty())
        return {};
    QFile file(QDir(folder).filePath(found.first()));
    if (!file.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("Could not read Pelmox Meta .pmeta file"));
        return {};
    }
    try {
        return json_coding::decode<PelmoxMeta>(file.readAll().toStdString());
    } catch (const std::exception &error) {
        // A decoding failure goes to the console only; status hears nothing of it.
        consoleLine(QStringLiteral("COULD NOT DECODE UNIT ") + QString::fromUtf8(error.what()));
        return {};
    }
}
