/*
 * Extracts an archive in stages, from the checks to the final rename. The archive is opened and
 * planned first, the expansion ratio and free space are checked next, and only then is a temporary
 * folder filled by several threads. That folder deletes itself on an early return, until the
 * rename has succeeded. The order matters: the threads need the planned folders to exist, and the
 * rename needs the threads to be done.
 */
#include "platform/archive/ZipExtractor.h"

#include "platform/archive/ExtractionPlan.h"
#include "platform/archive/MoveIntoPlace.h"
#include "platform/archive/ParallelExtraction.h"
#include "platform/archive/ProgressReporter.h"
#include "platform/archive/ZipHandle.h"
#include "platform/runtime/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace archive {

using Kind = ArchiveError::Kind;

namespace {

QString sizeText(quint64 bytes)
{
    return QLocale::system().formattedDataSize(qint64(bytes));
}

// An archive that unpacks to far more than its own size is refused before anything is written.
std::optional<ArchiveError> checkExpansion(quint64 totalBytes, qint64 archiveSize, const ExtractionLimits &limits)
{
    // Dividing the total instead of multiplying the archive size avoids an overflow, and rounds
    // down in the archive's favour. With the default limits a 1 MiB archive may unpack to 100 MiB:
    // that is over the 64 MiB allowance, but 100 MiB / 100 is no more than 1 MiB.
    if (totalBytes <= limits.expansionAllowance || totalBytes / limits.maxExpansionRatio <= quint64(archiveSize))
        return std::nullopt;
    return ArchiveError{Kind::tooLarge, QStringLiteral("The archive (%1) unpacks to %2, more than %3 times its size")
                                            .arg(sizeText(quint64(archiveSize)), sizeText(totalBytes))
                                            .arg(limits.maxExpansionRatio)};
}

std::optional<ArchiveError> checkFreeSpace(quint64 totalBytes, const QString &folder)
{
    const QStorageInfo disk(folder);
    // A disk whose free space is unknown passes; running out of room then shows up as a failed
    // write.
    if (!disk.isValid() || disk.bytesAvailable() < 0 || totalBytes <= quint64(disk.bytesAvailable()))
        return std::nullopt;
    return ArchiveError{Kind::diskFull,
                        QStringLiteral("The archive unpacks to %1, but only %2 is free on the disk of %3")
                            .arg(sizeText(totalBytes), sizeText(quint64(disk.bytesAvailable())), folder)};
}

} // namespace

ZipExtractor::ZipExtractor() : limits_{} {}

ZipExtractor::ZipExtractor(ExtractionLimits limits) : limits_(limits) {}

std::optional<ArchiveError> ZipExtractor::extract(const QString &archivePath, const QString &destination,
                                                  const TaskControl &control) const
{
    // Saves the work when the outcome is already clear; the rename at the end decides again, as
    // the path may be taken meanwhile.
    if (pathTaken(destination))
        return ArchiveError{Kind::destinationExists, QStringLiteral("%1 already exists").arg(destination)};

    int openError = 0;
    ZipHandle zip = openZip(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, openError);
    if (!zip)
        return unreadableArchive(archivePath, openError);
    ExtractionPlan plan;
    if (auto error = ExtractionPlan::make(zip.get(), limits_, plan))
        return error;
    zip.reset();
    if (auto error = checkExpansion(plan.totalBytes, QFileInfo(archivePath).size(), limits_))
        return error;

    const QFileInfo target(destination);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return ArchiveError{Kind::writeFailed, QStringLiteral("Could not create %1").arg(parent)};
    if (auto error = checkFreeSpace(plan.totalBytes, parent))
        return error;
    QTemporaryDir folder(temporarySiblingTemplate(destination));
    if (!folder.isValid())
        return ArchiveError{Kind::writeFailed,
                            QStringLiteral("Could not create a folder in %1: %2").arg(parent, folder.errorString())};
    // mkpath also makes missing parents, so the set's arbitrary order does not matter.
    for (const QString &path : std::as_const(plan.folders)) {
        if (!QDir(folder.path()).mkpath(path))
            return ArchiveError{Kind::writeFailed, QStringLiteral("Could not create %1").arg(folder.filePath(path))};
    }

    ProgressReporter progress(control, plan.totalBytes);
    if (!plan.files.empty()) {
        if (auto error = ParallelExtraction(archivePath, folder.path(), plan, limits_, progress).run())
            return error;
    }
    // A stopped run returns no error, so without this check a half-filled folder would be moved
    // into place.
    if (progress.stopRequested())
        return ArchiveError{Kind::cancelled, QStringLiteral("Extraction was cancelled")};
    if (auto error = moveIntoPlace(folder.path(), destination, ExistingDestination::refuse))
        return error;
    folder.setAutoRemove(false);
    progress.finish();
    return std::nullopt;
}

} // namespace archive
