/*
 * Exports an asset to a new USDZ file and reports the outcome once through a posted callback. The
 * destination is checked first, then the file is written into staging and moved out, and each
 * failure returns early with its own report. The three initial refusals pass no error to the
 * completion and explain themselves in a console line instead.
 */
#include "platform/scene/UsdzExport.h"

#include "platform/scene/ExportStaging.h"

#include "platform/archive/MoveIntoPlace.h"
#include "platform/asset/Asset.h"
#include "platform/asset/AssetError.h"
#include "platform/asset/AssetExporter.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"

#include <QFileInfo>

namespace scene {

namespace {

// The one report, on the main thread; line (when given) is printed there just before it.
void report(const UsdzExport::Completion &completion, bool success, std::optional<QString> error, QString line = {})
{
    // Captures by value, since the caller's arguments may be gone when the posted call runs.
    mainthread::post([completion, success, error = std::move(error), line = std::move(line)] {
        if (!line.isEmpty())
            consoleLine(line);
        if (completion)
            completion(success, error);
    });
}

} // namespace

void UsdzExport::exportUSDZ(const asset::Asset &asset, const QString &destination, Completion completion)
{
    const QFileInfo target(destination);
    if (archive::pathTaken(destination))
        return report(completion, false, std::nullopt, QStringLiteral("MDLAsset+USDZ: File already exists"));
    // The comparison is case-sensitive: "a.USDZ" is refused.
    if (target.suffix() != u"usdz")
        return report(completion, false, std::nullopt,
                      QStringLiteral("destination file url path extension does not equal usdz file extension."));
    if (!asset::AssetExporter::canExport("usdz"))
        return report(completion, false, std::nullopt,
                      QStringLiteral("MDL Asset cannot export file extension usdc file extension."));

    const ExportStaging staging(destination);
    if (const auto failure = staging.failure())
        return report(completion, false, failure);
    try {
        asset::AssetExporter::exportAsset(asset, staging.filePath(target.fileName()).toStdString());
    } catch (const asset::AssetError &error) {
        return report(completion, false, QString::fromUtf8(error.what()));
    }
    for (const asset::Node *node : asset.allNodes())
        consoleLine(QStringLiteral("nodeNode: ") + QString::fromStdString(node->name));
    // Refuses to replace a file that has appeared at the destination since the check at the top.
    if (const auto error = staging.moveOut({target.fileName()}, archive::ExistingDestination::refuse))
        return report(completion, false, error);
    report(completion, true, std::nullopt);
}

} // namespace scene
