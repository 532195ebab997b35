/*
 * Collects an export's files in a temporary folder beside the destination, then renames the named
 * ones into the destination's folder. moveOut() works through the names in order and stops at the
 * first error, whose message it returns.
 */
#include "platform/scene/ExportStaging.h"

#include <QDir>
#include <QFileInfo>

namespace scene {

ExportStaging::ExportStaging(const QString &destination)
    : folder_(QFileInfo(destination).absolutePath()), staging_(QDir(folder_).filePath(QStringLiteral(".export-XXXXXX")))
{
}

std::optional<QString> ExportStaging::failure() const
{
    if (staging_.isValid())
        return std::nullopt;
    return QStringLiteral("Cannot write to %1.").arg(folder_);
}

QString ExportStaging::filePath(const QString &name) const
{
    return staging_.filePath(name);
}

std::optional<QString> ExportStaging::moveOut(const QStringList &names, archive::ExistingDestination existing) const
{
    // Lies inside the staging folder, so folders moved aside are deleted along with it. It is
    // created only when a folder is in the way; isDir() follows links, so links to folders are
    // excluded and left to moveIntoPlace().
    QDir aside(staging_.filePath(QStringLiteral(".replaced")));
    for (const QString &name : names) {
        const QString from = staging_.filePath(name);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = QDir(folder_).filePath(name);
        // A folder in the way moves aside first (a rename cannot replace one that holds files).
        if (existing == archive::ExistingDestination::replace && QFileInfo(to).isDir() && !QFileInfo(to).isSymLink()) {
            if (!aside.mkpath(QStringLiteral(".")) || !QDir().rename(to, aside.filePath(name)))
                return QStringLiteral("Cannot replace %1.").arg(to);
        }
        if (const auto error = archive::moveIntoPlace(from, to, existing))
            return error->message;
    }
    return std::nullopt;
}

} // namespace scene
