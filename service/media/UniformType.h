#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A kind of file, matched by MIME types and file-name patterns (some kinds have no MIME type).
struct UniformType {
    QString identifier;
    QStringList mimeTypes; // names known to the shared MIME database; a trailing "/*" means a whole family
    QStringList patterns;  // extra file-name patterns, e.g. "*.ifc"
    bool isFolder = false;
    bool isAnyFile = false;

    static UniformType data();
    static UniformType folder();
    static UniformType pdf();
    static UniformType image();
    static UniformType audio();
    static UniformType video();
    // The types known by identifier beyond the ones above; none when unknown.
    static std::optional<UniformType> withIdentifier(const QString &identifier);

    // File-name patterns for a file dialog: the patterns plus the globs of every MIME type.
    QStringList nameFilterPatterns() const;
    // Whether a file of that name (and content type, if known) belongs to the kind.
    bool matches(const QString &fileName) const;
};
