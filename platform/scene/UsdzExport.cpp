#include "platform/scene/UsdzExport.h"

#include "platform/archive/MoveIntoPlace.h"
#include "platform/asset/Asset.h"
#include "platform/asset/AssetError.h"
#include "platform/asset/AssetExporter.h"
#include "platform/asset/UsdzWriter.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace scene {

namespace {

// The one report, on the main thread; line (when given) is printed there just before it.
void report(const UsdzExport::Completion &completion, bool success, std::optional<QString> error,
            QString line = {})
{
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
    if (target.suffix() != u"usdz")
        return report(completion, false, std::nullopt,
                      QStringLiteral("destination file url path extension does not equal usdz file extension."));
    if (!asset::AssetExporter::canExport("usdz"))
        return report(completion, false, std::nullopt,
                      QStringLiteral("MDL Asset cannot export file extension usdc file extension."));

    // Private (owner only) and unique; removed with everything in it whatever happens.
    QTemporaryDir staging(target.absoluteDir().filePath(QStringLiteral(".usdz-export-XXXXXX")));
    if (!staging.isValid())
        return report(completion, false, QStringLiteral("Cannot write to %1.").arg(target.absolutePath()));
    const QString temporary = staging.filePath(target.fileName());
    try {
        asset::UsdzWriter::write(asset, temporary.toStdString());
    } catch (const asset::AssetError &error) {
        return report(completion, false, QString::fromUtf8(error.what()));
    }
    for (const asset::Node *node : asset.allNodes())
        consoleLine(QStringLiteral("nodeNode: ") + QString::fromStdString(node->name));
    if (const auto error = archive::moveIntoPlace(temporary, destination, archive::ExistingDestination::refuse))
        return report(completion, false, error->message);
    report(completion, true, std::nullopt);
}

} // namespace scene
