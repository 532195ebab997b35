#include "platform/archive/ZipExtractor.h"

#include "platform/archive/ExtractionPlan.h"
#include "platform/archive/MoveIntoPlace.h"
#include "platform/archive/ParallelExtraction.h"
#include "platform/archive/ProgressReporter.h"
#include "platform/archive/ZipHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace archive {

using Kind = ArchiveError::Kind;

ZipExtractor::ZipExtractor() : m_limits{} {}

ZipExtractor::ZipExtractor(Limits limits) : m_limits(limits) {}

std::optional<ArchiveError> ZipExtractor::extract(const QString &archivePath, const QString &destination,
                                                  const TaskControl &control) const
{
    if (pathTaken(destination))
        return ArchiveError{Kind::destinationExists, QStringLiteral("%1 already exists").arg(destination)};

    int openError = 0;
    ZipHandle zip = openZip(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, openError);
    if (!zip)
        return unreadableArchive(archivePath, openError);
    ExtractionPlan plan;
    if (auto error = ExtractionPlan::make(zip.get(), m_limits, plan))
        return error;
    zip.reset();

    const QFileInfo target(destination);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return ArchiveError{Kind::writeFailed, QStringLiteral("Could not create %1").arg(parent)};
    QTemporaryDir folder(parent + QStringLiteral("/.%1.XXXXXX").arg(target.fileName()));
    if (!folder.isValid())
        return ArchiveError{Kind::writeFailed,
                            QStringLiteral("Could not create a folder in %1: %2").arg(parent, folder.errorString())};
    for (const QString &path : std::as_const(plan.folders)) {
        if (!QDir(folder.path()).mkpath(path))
            return ArchiveError{Kind::writeFailed, QStringLiteral("Could not create %1").arg(folder.filePath(path))};
    }

    ProgressReporter progress(control, plan.totalBytes);
    if (!plan.files.empty()) {
        if (auto error = ParallelExtraction(archivePath, folder.path(), plan, m_limits, progress).run())
            return error;
    }
    if (progress.stopRequested())
        return ArchiveError{Kind::cancelled, QStringLiteral("Extraction was cancelled")};
    if (auto error = moveIntoPlace(folder.path(), destination, ExistingDestination::refuse))
        return error;
    folder.setAutoRemove(false);
    progress.finish();
    return std::nullopt;
}

} // namespace archive
