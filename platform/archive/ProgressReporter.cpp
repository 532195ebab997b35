#include "platform/archive/ProgressReporter.h"

#include <algorithm>

namespace archive {

ProgressReporter::ProgressReporter(const TaskControl &control, quint64 totalBytes)
    : m_control(control), m_total(totalBytes)
{
}

void ProgressReporter::advance(quint64 bytes)
{
    const quint64 done = m_done.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (m_total == 0)
        return;
    // Completion is only reported by finish(): a source that grew must not look done early.
    const auto permille = int(double(std::min(done, m_total)) / double(m_total) * (steps - 1));
    if (permille > m_reported.load(std::memory_order_relaxed))
        report(permille);
}

void ProgressReporter::finish()
{
    report(steps);
}

void ProgressReporter::report(int permille)
{
    if (!m_control.progress)
        return;
    std::lock_guard lock(m_reportMutex);
    if (permille <= m_reported.load(std::memory_order_relaxed))
        return;
    m_reported.store(permille, std::memory_order_relaxed);
    m_control.progress(double(permille) / steps);
}

} // namespace archive
