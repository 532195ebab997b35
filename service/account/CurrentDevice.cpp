/*
 * Loads and stores the device record as JSON in one file of the application's data folder. The
 * typed currentDevice and saveAsCurrent templates go through read and write, which report failure
 * by returning false and do not need the record's type.
 */
#include "service/account/CurrentDevice.h"

#include "platform/runtime/ConsoleLog.h"

#include "foundation/coding/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

QString CurrentDeviceFile::documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CurrentDeviceFile::currentDeviceURL()
{
    return QDir(documentsDirectory()).filePath(QStringLiteral("CurrentDevice"));
}

bool CurrentDeviceFile::read(const std::function<void(const Json &)> &decode)
{
    QFile file(currentDeviceURL());
    // No log line here: a missing file is the normal state before the first save.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The last argument turns exceptions off, so malformed or empty text yields a discarded value,
    // tested next.
    const Json stored = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (stored.is_discarded()) {
        consoleLine(QStringLiteral("CurrentDevice: the stored device is not valid JSON; registering anew"));
        return false;
    }
    // Valid JSON can still lack a field or hold the wrong type; such exceptions end here and the
    // record counts as absent.
    try {
        decode(stored);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("CurrentDevice: the stored device could not be read (%1); registering anew")
                        .arg(QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

bool CurrentDeviceFile::write(const Json &stored)
{
    if (!QDir().mkpath(documentsDirectory())) {
        consoleLine(QStringLiteral("CurrentDevice: the folder %1 could not be made").arg(documentsDirectory()));
        return false;
    }
    // The text goes to a temporary file that replaces the old one in commit. When open or write
    // fails, commit is skipped and the temporary file is discarded.
    QSaveFile file(currentDeviceURL());
    const std::string text = stored.dump();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        consoleLine(QStringLiteral("CurrentDevice: the device could not be saved: ") + file.errorString());
        return false;
    }
    return true;
}

QString CurrentDeviceFile::currentOSVersion()
{
    return QStringLiteral("%1 (%2 %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}
