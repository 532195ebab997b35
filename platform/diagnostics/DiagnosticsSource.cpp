#include "platform/diagnostics/DiagnosticsSource.h"

std::unique_ptr<DiagnosticsSource> DiagnosticsSource::platformSource()
{
    // No system service hands diagnostic reports to applications on Linux: a source that never emits.
    return std::make_unique<DiagnosticsSource>();
}

#include "moc_DiagnosticsSource.cpp"
