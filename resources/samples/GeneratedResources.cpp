/*
 * Finds a generated resource by trying the candidate folders in order and returning the first path
 * that exists.
 */
#include "resources/samples/GeneratedResources.h"

#include <QCoreApplication>
#include <QFileInfo>

QString generatedResource(const QString &relative)
{
    // The executable's folder, not the working directory, so a QCoreApplication must exist before
    // the first call.
    const QString application = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        application + QStringLiteral("/../resources/"),
        application + QStringLiteral("/../share/pelmox/resources/"),
        QStringLiteral(PELMOX_BUILD_RESOURCES "/"),
    };
    for (const QString &folder : candidates)
        if (QFileInfo::exists(folder + relative))
            return QFileInfo(folder + relative).absoluteFilePath();
    return QStringLiteral(PELMOX_BUILD_RESOURCES "/") + relative;
}
