/*
 * Builds ZIP archives in a temporary file that takes the destination's place once it is complete.
 * For files from disk, all entries are checked and planned first; libzip then gets one source per
 * file and reads them when zip_close runs, with WriteSession carrying a cancel or a read failure
 * back out. Entries held in memory are laid out by AlignedStoredZip and written as one block. Both
 * ways end in writeInPlace, and the first ArchiveError stops the work.
 */
#include "platform/archive/ZipWriter.h"

#include "platform/archive/AlignedStoredZip.h"
#include "platform/archive/DeflatePipeline.h"
#include "platform/archive/ProgressReporter.h"
#include "platform/archive/SafeEntryPath.h"
#include "platform/archive/ZipFileSource.h"
#include "platform/archive/ZipHandle.h"
#include "platform/runtime/FileMode.h"
#include "platform/runtime/FileName.h"
#include "platform/runtime/WriteFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>

#include <sys/stat.h>

namespace archive {

namespace {

constexpr int compressionLevel = 6;
// libzip writes an archive through a file of its own beside it, named after it with ".XXXXXX" appended.
constexpr qsizetype libzipTemporarySuffix = 7;
// An archive without entries: just the end of central directory record.
constexpr char emptyArchive[22] = {'P', 'K', 5, 6};

using Kind = ArchiveError::Kind;

// One checked entry, ready for libzip: the name is UTF-8, as the ZIP_FL_ENC_UTF_8 flag in addEntry
// promises, and the size stays 0 for a folder.
struct PlannedEntry {
    QByteArray name;
    bool directory = false;
    qint64 size = 0;
    time_t modified = 0;
};

// Appends everything below `folder` depth first, a folder before its contents: subfolder `a`
// holding `x` gives "a", then "a/x".
std::optional<ArchiveError> listFolder(const QString &folder, const QString &prefix,
                                       std::vector<ZipWriter::Entry> &entries)
{
    // QDir::System brings in special files and broken links too, so plan refuses them instead of
    // their being left out unnoticed.
    const QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items) {
        entries.push_back({item.filePath(), prefix + item.fileName()});
        // A link to a folder is listed but not entered, since following it could leave the tree or
        // loop forever; plan then refuses the link.
        if (item.isDir() && !item.isSymLink()) {
            // Listing an unreadable folder yields no items, which would pass for an empty folder.
            if (!item.isReadable())
                return ArchiveError{Kind::readFailed, QStringLiteral("Could not read %1").arg(item.filePath())};
            if (auto error = listFolder(item.filePath(), entries.back().name + u'/', entries))
                return error;
        }
    }
    return std::nullopt;
}

// Checks the entries before anything is written and fills both lists in entry order. `files` holds
// just the regular files, so its positions are the file indexes that addEntry counts up.
std::optional<ArchiveError> plan(const std::vector<ZipWriter::Entry> &entries, std::vector<PlannedEntry> &planned,
                                 std::vector<DeflatePipeline::Input> &files)
{
    QSet<QString> names;
    for (const ZipWriter::Entry &entry : entries) {
        const std::optional<QString> name = safeEntryPath(entry.name);
        if (!name)
            return ArchiveError{Kind::unsupportedItem,
                                QStringLiteral("\"%1\" is not a valid entry name").arg(entry.name)};
        // The comparison uses the name safeEntryPath returned, so two spellings that it maps to
        // one path count as duplicates.
        if (names.contains(*name))
            return ArchiveError{Kind::unsupportedItem, QStringLiteral("\"%1\" appears twice").arg(*name)};
        names.insert(*name);

        const QFileInfo info(entry.sourcePath);
        // This comes before the other tests because QFileInfo follows links there: a broken link
        // would be reported as missing, and a working one taken for its target.
        if (info.isSymLink())
            return ArchiveError{Kind::unsupportedItem,
                                QStringLiteral("%1 is a link; links are not archived").arg(entry.sourcePath)};
        if (!info.exists())
            return ArchiveError{Kind::missingSource, QStringLiteral("%1 does not exist").arg(entry.sourcePath)};
        if (!info.isDir() && !info.isFile())
            return ArchiveError{Kind::unsupportedItem,
                                QStringLiteral("%1 is not a regular file").arg(entry.sourcePath)};

        PlannedEntry item{name->toUtf8(), info.isDir(), info.isDir() ? 0 : info.size(),
                          time_t(info.lastModified().toSecsSinceEpoch())};
        if (!item.directory)
            files.push_back({entry.sourcePath, item.size});
        planned.push_back(std::move(item));
    }
    return std::nullopt;
}

// Adds one entry and returns its index in the archive, or -1. `fileIndex` advances for files
// alone: with folder "a" and files "a/x" and "b" planned, "a/x" gets 0 and "b" gets 1.
zip_int64_t addEntry(zip_t *zip, const PlannedEntry &entry, WriteSession &session, size_t &fileIndex)
{
    zip_int64_t index = -1;
    if (entry.directory) {
        index = zip_dir_add(zip, entry.name.constData(), ZIP_FL_ENC_UTF_8);
        if (index >= 0 && zip_file_set_mtime(zip, zip_uint64_t(index), entry.modified, 0) < 0)
            return -1;
    } else {
        zip_source_t *source = ZipFileSource::create(zip, session, fileIndex++, entry.size, entry.modified);
        if (!source)
            return -1;
        index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        // libzip owns the source only once zip_file_add succeeds; until then it has to be freed
        // here.
        if (index < 0)
            zip_source_free(source);
    }
    // The Unix mode belongs in the upper 16 bits of the attributes: a file's 0100644 is 0x81A4 and
    // becomes 0x81A40000. The modes are fixed, so the source's own permissions are not carried
    // over.
    const zip_uint32_t mode = entry.directory ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    if (index < 0 || zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16) < 0)
        return -1;
    return index;
}

ArchiveError cancelled()
{
    return {Kind::cancelled, QStringLiteral("Archiving was cancelled")};
}

ArchiveError writeFailed(const QString &destination, const QString &why)
{
    return {Kind::writeFailed, QStringLiteral("Could not write %1: %2").arg(destination, why)};
}

// Writes the planned entries into a new archive at `path`; messages name the `destination` it stands in for.
std::optional<ArchiveError> writeArchive(const QString &path, const QString &destination,
                                         const std::vector<PlannedEntry> &planned,
                                         std::vector<DeflatePipeline::Input> files, ProgressReporter &progress)
{
    int openError = 0;
    ZipHandle zip = openZip(path, ZIP_TRUNCATE, openError);
    if (!zip)
        return writeFailed(destination, zipErrorText(openError));

    DeflatePipeline pipeline(std::move(files), compressionLevel, QThread::idealThreadCount());
    WriteSession session{pipeline, progress, QString()};
    size_t fileIndex = 0;
    for (const PlannedEntry &entry : planned) {
        if (addEntry(zip.get(), entry, session, fileIndex) < 0)
            return writeFailed(destination, zipErrorText(zip_get_error(zip.get())));
    }
    // The sources are read during this call, so a cancel or an unreadable file shows up here as a
    // failed close. The session is asked first because it knows the cause; libzip's error text is
    // the fallback.
    if (zip_close(zip.get()) != 0) {
        if (session.cancelled)
            return cancelled();
        if (!session.failure.isEmpty())
            return ArchiveError{Kind::readFailed, session.failure};
        return writeFailed(destination, zipErrorText(zip_get_error(zip.get())));
    }
    // A successful zip_close has already freed the archive, and the handle's zip_discard would
    // free it again. After a failed close the archive still exists, so the handle keeps it.
    zip.release();
    return std::nullopt;
}

} // namespace

ZipWriter::ZipWriter(QString destination, ExistingDestination existing)
    : destination_(std::move(destination)), existing_(existing)
{
}

// A link to a folder is accepted as `folder` itself, because isDir() follows links; links found
// inside it are refused.
std::optional<ArchiveError> ZipWriter::writeFolder(const QString &folder, const TaskControl &control) const
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return ArchiveError{Kind::missingSource, QStringLiteral("%1 is not a folder").arg(folder)};
    std::vector<Entry> entries;
    if (auto error = listFolder(folder, QString(), entries))
        return error;
    return writeEntries(entries, control);
}

std::optional<ArchiveError> ZipWriter::writeEntries(const std::vector<Entry> &entries, const TaskControl &control) const
{
    std::vector<PlannedEntry> planned;
    std::vector<DeflatePipeline::Input> files;
    if (auto error = plan(entries, planned, files))
        return error;

    // Folders add nothing to the total that progress is measured against; files of 10 and 20 bytes
    // give 30.
    quint64 totalBytes = 0;
    for (const DeflatePipeline::Input &file : files)
        totalBytes += quint64(file.size);
    ProgressReporter progress(control, totalBytes);

    auto error = writeInPlace([&](QTemporaryFile &temporary) -> std::optional<ArchiveError> {
        std::optional<ArchiveError> failure;
        // libzip writes no file for an archive without entries, so the 22-byte end record is
        // written by hand.
        if (planned.empty()) {
            if (temporary.write(emptyArchive, sizeof emptyArchive) != sizeof emptyArchive || !temporary.flush())
                failure = writeFailed(destination_, writeFailureReason(temporary));
            temporary.close();
        } else {
            // libzip opens the file by its name, so this handle is closed first; the
            // QTemporaryFile object still keeps the name and removes the file on failure.
            temporary.close();
            failure = writeArchive(temporary.fileName(), destination_, planned, std::move(files), progress);
        }
        // A stop requested after the last byte still counts, because the destination has not been
        // touched yet.
        if (!failure && progress.stopRequested())
            failure = cancelled();
        return failure;
    });
    if (error)
        return error;
    progress.finish();
    return std::nullopt;
}

// Assembles the whole archive in memory before creating a file, so a bad name or an oversized
// archive fails without touching the disk.
std::optional<ArchiveError> ZipWriter::writeStored(const std::vector<StoredEntry> &entries, quint32 alignment) const
{
    AlignedStoredZip zip(alignment);
    QSet<QString> names;
    for (const StoredEntry &entry : entries) {
        const std::optional<QString> name = safeEntryPath(entry.name);
        if (!name || names.contains(*name))
            return ArchiveError{Kind::unsupportedItem,
                                QStringLiteral("\"%1\" is not a valid or unique entry name").arg(entry.name)};
        names.insert(*name);
        if (!zip.add(name->toUtf8(), entry.data))
            return ArchiveError{
                Kind::tooLarge,
                QStringLiteral("%1 would be too large for a ZIP archive without ZIP64").arg(destination_)};
    }
    const QByteArray bytes = zip.finish();
    return writeInPlace([&](QTemporaryFile &temporary) -> std::optional<ArchiveError> {
        if (temporary.write(bytes) != bytes.size() || !temporary.flush())
            return writeFailed(destination_, writeFailureReason(temporary));
        temporary.close();
        return std::nullopt;
    });
}

// Runs `write` at most once, which is why writeEntries may move its file list into the callback.
// The callback must leave the temporary file complete and closed.
std::optional<ArchiveError> ZipWriter::writeInPlace(
    const std::function<std::optional<ArchiveError>(QTemporaryFile &temporary)> &write) const
{
    if (existing_ == ExistingDestination::refuse && pathTaken(destination_))
        return ArchiveError{Kind::destinationExists, QStringLiteral("%1 already exists").arg(destination_)};

    // It sits beside the destination so that the final step can be a rename within one file
    // system. Each early return below deletes it through QTemporaryFile's destructor.
    QTemporaryFile temporary(temporarySiblingTemplate(destination_, libzipTemporarySuffix));
    if (!temporary.open())
        return writeFailed(destination_, writeFailureReason(temporary));
    if (auto error = write(temporary))
        return error;
    // The archive is a file like any other the program writes: its mode follows the umask.
    if (!temporary.setPermissions(newFilePermissions()))
        return writeFailed(destination_, temporary.errorString());
    return moveIntoPlace(temporary.fileName(), destination_, existing_);
}

} // namespace archive
