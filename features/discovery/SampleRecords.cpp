/*
 * Loads bundled sample records by name and returns them by value, the showcase reduced to its
 * summary.
 */
#include "features/discovery/SampleRecords.h"

#include "records/Showcase.h"
#include "resources/samples/SampleRecord.h"

#include <QtGlobal>

namespace {

template <class T>
T requiredSample(const QString &name)
{
    std::optional<T> record = sampleRecord<T>(name);
    // qFatal() ends the program, so the dereference below never meets an empty optional.
    if (!record)
        qFatal("The sample record %s is missing or does not decode", qPrintable(name));
    return std::move(*record);
}

} // namespace

Curation::Global loadSampleFeed()
{
    return requiredSample<Curation::Global>(QStringLiteral("CurationResponse"));
}

Showcase::Micro loadSampleShowcase()
{
    return requiredSample<Showcase::Global>(QStringLiteral("ShowcaseResponse")).micro;
}
