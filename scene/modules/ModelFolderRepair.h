#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Repairs a freshly unpacked model package in place so that its names hold no " " and no "%20":
// the reference lines of its OBJ files (mtllib) and material libraries (texture maps) get the
// normalised file name, keyword and options kept as written; then every entry of the package
// (except "__MACOSX" and hidden ones) whose name holds either is renamed in its own folder. Material
// names (usemtl, newmtl) and every other line stay as they are, line breaks included. Text files
// are rewritten atomically and only when a line changed. A failed rename or rewrite is reported and
// the repair goes on.
class ModelFolderRepair {
public:
    using Status = std::function<void(const QString &line)>;

    // The one normalisation of names and references: every " ", then every "%20", removed.
    static QByteArray normalisedName(QByteArray name);
    static QString normalisedName(const QString &name);

    // False when the folder cannot be listed (nothing is changed then).
    static bool repair(const QString &folder, const Status &status);
};
