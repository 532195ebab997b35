#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ExtractionLimits.h"
#include "platform/archive/ExtractionPlan.h"
#include "platform/archive/ProgressReporter.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace archive {

// Writes the files of a plan into a folder that already holds the plan's folders, on several threads, each with its
// own handle on the archive. Counts the bytes actually written against the limit; the first failure stops every
// thread. A stop request ends the run early without an error of its own: the caller checks for it.
class ParallelExtraction {
public:
    ParallelExtraction(const QString &archivePath, const QString &folder, const ExtractionPlan &plan,
                       const ExtractionLimits &limits, ProgressReporter &progress);

    std::optional<ArchiveError> run();

private:
    void work();
    std::optional<ArchiveError> extractFile(zip_t *zip, const ExtractionPlan::File &entry, char *buffer);
    static ArchiveError writeFailed(const QFile &file);
    void fail(ArchiveError error);

    const QString &archivePath_;
    const QString &folder_;
    const ExtractionPlan &plan_;
    const ExtractionLimits &limits_;
    ProgressReporter &progress_;
    std::atomic<size_t> next_{0};
    std::atomic<quint64> totalWritten_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::optional<ArchiveError> failure_;
};

} // namespace archive
