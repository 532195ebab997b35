/*
 * Unpacks the planned files with a group of threads that includes the calling one. All of them run
 * the same loop, drawing the next file from a shared atomic counter until the list ends or one of
 * them fails. Each reads through its own archive handle and buffer, while the byte total, the
 * failure flag and the first error are shared. The constructor keeps references only, so its
 * arguments must outlive run().
 */
#include "platform/archive/ParallelExtraction.h"

#include "platform/archive/ZipHandle.h"
#include "platform/runtime/WriteFailure.h"

#include <QThread>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

namespace archive {

namespace {

using Kind = ArchiveError::Kind;

constexpr qint64 bufferSize = 1 << 20;

} // namespace

ParallelExtraction::ParallelExtraction(const QString &archivePath, const QString &folder, const ExtractionPlan &plan,
                                       const ExtractionLimits &limits, ProgressReporter &progress)
    : archivePath_(archivePath), folder_(folder), plan_(plan), limits_(limits), progress_(progress)
{
}

std::optional<ArchiveError> ParallelExtraction::run()
{
    // The plan must hold at least one file, since std::clamp needs an upper bound no lower than 1.
    // Eight cores and three files give three threads, two of them helpers.
    const size_t threads = std::clamp<size_t>(size_t(QThread::idealThreadCount()), 1, plan_.files.size());
    std::vector<std::future<void>> helpers;
    for (size_t i = 1; i < threads; ++i)
        helpers.push_back(std::async(std::launch::async, [this] { work(); }));
    work();
    // Once every helper has been waited for, no thread writes failure_ any more, so it is read
    // without the lock.
    for (auto &helper : helpers)
        helper.get();
    return failure_;
}

void ParallelExtraction::work()
{
    int openError = 0;
    ZipHandle zip = openZip(archivePath_, ZIP_RDONLY, openError);
    if (!zip)
        return fail(unreadableArchive(archivePath_, openError));
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    for (size_t next = next_++; next < plan_.files.size() && !failed_; next = next_++) {
        if (auto error = extractFile(zip.get(), plan_.files[next], buffer.get()))
            return fail(std::move(*error));
    }
}

std::optional<ArchiveError> ParallelExtraction::extractFile(zip_t *zip, const ExtractionPlan::File &entry, char *buffer)
{
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(zip, entry.index, 0), &zip_fclose);
    if (!file)
        return entryError(Kind::corruptEntry, entry.path, zipErrorText(zip_get_error(zip)));
    QFile out(folder_ + u'/' + entry.path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeFailed(out);

    quint64 written = 0;
    for (;;) {
        // Returns without an error and leaves a partial file, so the caller has to discard the
        // folder.
        if (failed_ || progress_.stopRequested())
            return std::nullopt;
        // Reads on until libzip returns 0, because it compares the CRC only at the end of the
        // data.
        const zip_int64_t count = zip_fread(file.get(), buffer, bufferSize);
        if (count < 0) {
            zip_error_t *error = zip_file_get_error(file.get());
            const bool crc = zip_error_code_zip(error) == ZIP_ER_CRC;
            return entryError(Kind::corruptEntry, entry.path,
                              crc ? QStringLiteral("fails its CRC check")
                                  : QStringLiteral("is damaged: %1").arg(zipErrorText(error)));
        }
        if (count == 0)
            break;
        written += quint64(count);
        if (written > entry.size)
            return entryError(Kind::corruptEntry, entry.path, QStringLiteral("holds more data than it declares"));
        // fetch_add returns the total before this chunk, so the chunk is added again to get the
        // new total across all threads.
        if (totalWritten_.fetch_add(quint64(count)) + quint64(count) > limits_.maxTotalBytes)
            return tooLargeError(limits_.maxTotalBytes);
        if (out.write(buffer, count) != count)
            return writeFailed(out);
        progress_.advance(quint64(count));
    }
    if (written != entry.size)
        return entryError(Kind::corruptEntry, entry.path, QStringLiteral("holds less data than it declares"));
    // Closing can fail as well, so the error is looked at only afterwards.
    out.close();
    if (out.error() != QFileDevice::NoError)
        return writeFailed(out);
    return std::nullopt;
}

ArchiveError ParallelExtraction::writeFailed(const QFile &file)
{
    return {Kind::writeFailed, QStringLiteral("Could not write %1: %2").arg(file.fileName(), writeFailureReason(file))};
}

void ParallelExtraction::fail(ArchiveError error)
{
    std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = std::move(error);
    failed_ = true;
}

} // namespace archive
