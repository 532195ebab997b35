/*
 * Walks the entries of an open archive once and turns them into folders and files to create, or
 * stops at the first entry it refuses. Each name is normalised first, and the checks for
 * duplicates and clashes compare those normalised paths. Folder entries leave the loop early,
 * while file entries also have their encryption, compression method and declared size checked.
 * Clashes between files and folders wait until all entries are known, and only then are the files
 * sorted.
 */
#include "platform/archive/ExtractionPlan.h"

#include "platform/archive/SafeEntryPath.h"
#include "platform/archive/ZipHandle.h"

#include <algorithm>
#include <sys/stat.h>

namespace archive {

using Kind = ArchiveError::Kind;

ArchiveError entryError(Kind kind, const QString &name, const QString &why)
{
    return {kind, QStringLiteral("The archive entry \"%1\" %2").arg(name, why)};
}

ArchiveError tooLargeError(quint64 limit)
{
    return {Kind::tooLarge, QStringLiteral("The archive unpacks to more than %1 bytes").arg(limit)};
}

namespace {

constexpr zip_uint32_t reparsePointAttribute = 0x400;

// Refuses links and special files; a Unix type in the upper attribute bits or a Windows reparse point marks them.
std::optional<ArchiveError> checkType(zip_t *zip, zip_uint64_t index, const QString &name, bool &isFolder)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) < 0)
        return entryError(Kind::corruptEntry, name, QStringLiteral("has unreadable attributes"));
    // The Unix mode sits in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF, whose type bits 0xA000
    // mean a symbolic link. A type of 0 means that none was recorded, which is not a reason to
    // refuse the entry.
    const mode_t type = (attributes >> 16) & S_IFMT;
    const bool windows = system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT;
    if (type == S_IFLNK || (windows && (attributes & reparsePointAttribute)))
        return entryError(Kind::unsafeEntry, name, QStringLiteral("is a link"));
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return entryError(Kind::unsafeEntry, name, QStringLiteral("is not a regular file"));
    // Archives without Unix modes mark a folder only by the separator at the end of its name, so
    // the raw name is needed here: the normalised path has lost it.
    isFolder = type == S_IFDIR || name.endsWith(u'/') || name.endsWith(u'\\');
    return std::nullopt;
}

// Adds every folder above the path, but not the path itself: "a/b/c.txt" adds "a" and "a/b".
void addParents(const QString &path, QSet<QString> &folders)
{
    for (qsizetype slash = path.indexOf(u'/'); slash >= 0; slash = path.indexOf(u'/', slash + 1))
        folders.insert(path.left(slash));
}

} // namespace

std::optional<ArchiveError> ExtractionPlan::make(zip_t *zip, const ExtractionLimits &limits, ExtractionPlan &plan)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > limits.maxEntries)
        return ArchiveError{
            Kind::tooManyEntries,
            QStringLiteral("The archive holds %1 entries; at most %2 are allowed").arg(count).arg(limits.maxEntries)};
    QSet<QString> filePaths;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME))
            return ArchiveError{
                Kind::notAnArchive,
                QStringLiteral("An entry of the archive cannot be read: %1").arg(zipErrorText(zip_get_error(zip)))};
        const QString name = QString::fromUtf8(stat.name);
        const std::optional<QString> path = safeEntryPath(name);
        if (!path)
            return entryError(Kind::unsafeEntry, name,
                              QStringLiteral("would leave the destination folder (absolute or with \"..\")"));
        bool isFolder = false;
        if (auto error = checkType(zip, index, name, isFolder))
            return error;
        if (isFolder) {
            plan.folders.insert(*path);
            addParents(*path, plan.folders);
            continue;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return entryError(Kind::unsupportedEntry, name, QStringLiteral("is encrypted"));
        if (!zip_compression_method_supported(stat.comp_method, 0))
            return entryError(Kind::unsupportedEntry, name, QStringLiteral("uses an unsupported compression method"));
        // The total never exceeds the limit, so this subtraction cannot wrap, whereas adding the
        // declared size to the total could. It relies on a plan that arrives empty.
        if (stat.size > limits.maxTotalBytes - plan.totalBytes)
            return tooLargeError(limits.maxTotalBytes);
        // Names that differ can share a path: "a//b" and "a/./b" both become "a/b".
        if (filePaths.contains(*path))
            return entryError(Kind::unsafeEntry, name, QStringLiteral("appears twice"));
        filePaths.insert(*path);
        plan.totalBytes += stat.size;
        plan.files.push_back({index, *path, stat.size});
        addParents(*path, plan.folders);
    }
    // An archive may list "a/b" before or after a file "a", so this can only be decided once both
    // sets are complete.
    for (const QString &folder : std::as_const(plan.folders)) {
        if (filePaths.contains(folder))
            return entryError(Kind::unsafeEntry, folder, QStringLiteral("is both a file and a folder"));
    }
    // Largest first, so that no big file starts last and keeps one thread busy alone.
    std::sort(plan.files.begin(), plan.files.end(), [](const File &a, const File &b) { return a.size > b.size; });
    return std::nullopt;
}

} // namespace archive
