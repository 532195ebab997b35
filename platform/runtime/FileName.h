#pragma once

#include <QString>

// The most bytes a file name may have on the file systems the program writes to.
inline constexpr qsizetype fileNameByteLimit = 255;

// `name` cut at a whole character so that its UTF-8 bytes and `reserved` more stay within fileNameByteLimit.
QString fittedFileName(const QString &name, qsizetype reserved = 0);

// The template of a hidden temporary item beside `path` for QTemporaryFile or QTemporaryDir: ".<name>.XXXXXX", the
// name cut so that the item's name, and `reserved` more bytes another writer appends to it, stay within
// fileNameByteLimit.
QString temporarySiblingTemplate(const QString &path, qsizetype reserved = 0);
