#include "platform/archive/ZipExtractor.h"

#include "platform/archive/MoveIntoPlace.h"
#include "platform/archive/ProgressReporter.h"
#include "platform/archive/SafeEntryPath.h"
#include "platform/archive/ZipHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace archive {

namespace {

using Kind = ArchiveError::Kind;

constexpr qint64 bufferSize = 1 << 20;
constexpr zip_uint32_t reparsePointAttribute = 0x400;

struct FileEntry {
    zip_uint64_t index;
    QString path;
    quint64 size;
};

// The checked contents of an archive: what to create, relative to the extraction folder.
struct Plan {
    QSet<QString> folders;
    std::vector<FileEntry> files;
    quint64 totalBytes = 0;
};

ArchiveError refused(Kind kind, const QString &name, const QString &why)
{
    return {kind, QStringLiteral("The archive entry \"%1\" %2").arg(name, why)};
}

// Why an archive could not be opened: it is missing or unreadable, or it is no (intact) ZIP archive.
ArchiveError unreadable(const QString &archivePath, int openError)
{
    const bool unreadable = openError == ZIP_ER_OPEN || openError == ZIP_ER_NOENT || openError == ZIP_ER_READ
                            || openError == ZIP_ER_SEEK || openError == ZIP_ER_MEMORY;
    return {unreadable ? Kind::readFailed : Kind::notAnArchive,
            QStringLiteral("%1 cannot be opened: %2").arg(archivePath, zipErrorText(openError))};
}

// Refuses links and special files; a Unix type in the upper attribute bits or a Windows reparse point marks them.
std::optional<ArchiveError> checkType(zip_t *zip, zip_uint64_t index, const QString &name, bool &isFolder)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) < 0)
        return refused(Kind::corruptEntry, name, QStringLiteral("has unreadable attributes"));
    const mode_t type = (attributes >> 16) & S_IFMT;
    const bool windows = system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT;
    if (type == S_IFLNK || (windows && (attributes & reparsePointAttribute)))
        return refused(Kind::unsafeEntry, name, QStringLiteral("is a link"));
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return refused(Kind::unsafeEntry, name, QStringLiteral("is not a regular file"));
    isFolder = type == S_IFDIR || name.endsWith(u'/') || name.endsWith(u'\\');
    return std::nullopt;
}

void addParents(const QString &path, QSet<QString> &folders)
{
    for (qsizetype slash = path.indexOf(u'/'); slash >= 0; slash = path.indexOf(u'/', slash + 1))
        folders.insert(path.left(slash));
}

std::optional<ArchiveError> makePlan(zip_t *zip, const ZipExtractor::Limits &limits, Plan &plan)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > limits.maxEntries)
        return ArchiveError{Kind::tooManyEntries, QStringLiteral("The archive holds %1 entries; at most %2 are allowed")
                                                      .arg(count)
                                                      .arg(limits.maxEntries)};
    QSet<QString> filePaths;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME))
            return ArchiveError{Kind::notAnArchive, QStringLiteral("An entry of the archive cannot be read: %1")
                                                        .arg(zipErrorText(zip_get_error(zip)))};
        const QString name = QString::fromUtf8(stat.name);
        const std::optional<QString> path = safeEntryPath(name);
        if (!path)
            return refused(Kind::unsafeEntry, name, QStringLiteral("has an unsafe name"));
        bool isFolder = false;
        if (auto error = checkType(zip, index, name, isFolder))
            return error;
        if (isFolder) {
            plan.folders.insert(*path);
            addParents(*path, plan.folders);
            continue;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refused(Kind::unsupportedEntry, name, QStringLiteral("is encrypted"));
        if (!zip_compression_method_supported(stat.comp_method, 0))
            return refused(Kind::unsupportedEntry, name, QStringLiteral("uses an unsupported compression method"));
        if (stat.size > limits.maxTotalBytes - plan.totalBytes)
            return ArchiveError{Kind::tooLarge, QStringLiteral("The archive unpacks to more than %1 bytes")
                                                    .arg(limits.maxTotalBytes)};
        if (filePaths.contains(*path))
            return refused(Kind::unsafeEntry, name, QStringLiteral("appears twice"));
        filePaths.insert(*path);
        plan.totalBytes += stat.size;
        plan.files.push_back({index, *path, stat.size});
        addParents(*path, plan.folders);
    }
    for (const QString &folder : std::as_const(plan.folders)) {
        if (filePaths.contains(folder))
            return refused(Kind::unsafeEntry, folder, QStringLiteral("is both a file and a folder"));
    }
    return std::nullopt;
}

// Writes the files of a plan on several threads, each with its own handle on the archive. The first failure
// stops every thread.
class Extraction {
public:
    Extraction(const QString &archivePath, const QString &folder, const Plan &plan,
               const ZipExtractor::Limits &limits, ProgressReporter &progress)
        : m_archivePath(archivePath), m_folder(folder), m_plan(plan), m_limits(limits), m_progress(progress)
    {
    }

    std::optional<ArchiveError> run()
    {
        const size_t threads = std::clamp<size_t>(size_t(QThread::idealThreadCount()), 1, m_plan.files.size());
        std::vector<std::future<void>> helpers;
        for (size_t i = 1; i < threads; ++i)
            helpers.push_back(std::async(std::launch::async, [this] { work(); }));
        work();
        for (auto &helper : helpers)
            helper.get();
        return m_failure;
    }

private:
    void work()
    {
        int openError = 0;
        ZipHandle zip = openZip(m_archivePath, ZIP_RDONLY, openError);
        if (!zip)
            return fail(unreadable(m_archivePath, openError));
        std::unique_ptr<char[]> buffer(new char[bufferSize]);
        for (size_t next = m_next++; next < m_plan.files.size() && !m_failed; next = m_next++) {
            if (auto error = extractFile(zip.get(), m_plan.files[next], buffer.get()))
                return fail(std::move(*error));
        }
    }

    std::optional<ArchiveError> extractFile(zip_t *zip, const FileEntry &entry, char *buffer)
    {
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(zip, entry.index, 0), &zip_fclose);
        if (!file)
            return refused(Kind::corruptEntry, entry.path, zipErrorText(zip_get_error(zip)));
        QFile out(m_folder + u'/' + entry.path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return writeFailed(out);

        quint64 written = 0;
        for (;;) {
            if (m_progress.stopRequested())
                return ArchiveError{Kind::cancelled, QStringLiteral("Extraction was cancelled")};
            if (m_failed)
                return std::nullopt;
            const zip_int64_t count = zip_fread(file.get(), buffer, bufferSize);
            if (count < 0) {
                zip_error_t *error = zip_file_get_error(file.get());
                const bool crc = zip_error_code_zip(error) == ZIP_ER_CRC;
                return refused(Kind::corruptEntry, entry.path,
                               crc ? QStringLiteral("fails its CRC check")
                                   : QStringLiteral("is damaged: %1").arg(zipErrorText(error)));
            }
            if (count == 0)
                break;
            written += quint64(count);
            if (written > entry.size)
                return refused(Kind::corruptEntry, entry.path, QStringLiteral("holds more data than it declares"));
            if (m_totalWritten.fetch_add(quint64(count)) + quint64(count) > m_limits.maxTotalBytes)
                return ArchiveError{Kind::tooLarge, QStringLiteral("The archive unpacks to more than %1 bytes")
                                                        .arg(m_limits.maxTotalBytes)};
            if (out.write(buffer, count) != count)
                return writeFailed(out);
            m_progress.advance(quint64(count));
        }
        if (written != entry.size)
            return refused(Kind::corruptEntry, entry.path, QStringLiteral("holds less data than it declares"));
        out.close();
        if (out.error() != QFileDevice::NoError)
            return writeFailed(out);
        return std::nullopt;
    }

    static ArchiveError writeFailed(const QFile &file)
    {
        return {Kind::writeFailed, QStringLiteral("Could not write %1: %2").arg(file.fileName(), file.errorString())};
    }

    void fail(ArchiveError error)
    {
        std::lock_guard lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(error);
        m_failed = true;
    }

    const QString &m_archivePath;
    const QString &m_folder;
    const Plan &m_plan;
    const ZipExtractor::Limits &m_limits;
    ProgressReporter &m_progress;
    std::atomic<size_t> m_next{0};
    std::atomic<quint64> m_totalWritten{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::optional<ArchiveError> m_failure;
};

} // namespace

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
        return unreadable(archivePath, openError);
    Plan plan;
    if (auto error = makePlan(zip.get(), m_limits, plan))
        return error;
    zip.reset();
    // Largest first, so that no big file starts last and keeps one thread busy alone.
    std::sort(plan.files.begin(), plan.files.end(),
              [](const FileEntry &a, const FileEntry &b) { return a.size > b.size; });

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
        if (auto error = Extraction(archivePath, folder.path(), plan, m_limits, progress).run())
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
