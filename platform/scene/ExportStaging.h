#pragma once

#include "platform/archive/MoveIntoPlace.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace scene {

// Where an export writes its files before they appear at the destination: a private, uniquely named
// folder beside the destination file (one file system, so the results rename into place), removed with
// whatever is left in it when this goes.
class ExportStaging {
public:
    explicit ExportStaging(const QString &destination);

    // Why the folder could not be made; none when it was.
    std::optional<QString> failure() const;
    // A path inside the folder.
    QString filePath(const QString &name) const;
    // Moves the named files and folders that were written (others are skipped) into the destination's folder.
    // With replace, what is there already is replaced (a folder moved aside first); otherwise the first name
    // taken there fails. Returns why it failed.
    std::optional<QString> moveOut(const QStringList &names, archive::ExistingDestination existing) const;

private:
    QString folder_;
    QTemporaryDir staging_;
};

} // namespace scene
