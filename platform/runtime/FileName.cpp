/*
 * Cuts names by their UTF-8 length and builds hidden temporary names from them.
 */
#include "platform/runtime/FileName.h"

#include <QDir>
#include <QFileInfo>

QString fittedFileName(const QString &name, qsizetype reserved)
{
    QString fitted;
    // Counting starts at the reserved bytes, so reserving more than the limit yields an empty
    // name.
    qsizetype bytes = reserved;
    for (const char32_t codePoint : name.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        bytes += character.toUtf8().size();
        if (bytes > fileNameByteLimit)
            break;
        fitted += character;
    }
    return fitted;
}

QString temporarySiblingTemplate(const QString &path, qsizetype reserved)
{
    const QFileInfo info(path);
    const QString dot = QStringLiteral("."), suffix = QStringLiteral(".XXXXXX");
    // The dot and suffix take 8 bytes, leaving 247 for the name when nothing more is reserved.
    const QString name = fittedFileName(info.fileName(), dot.size() + suffix.size() + reserved);
    return QDir(info.absolutePath()).filePath(dot + name + suffix);
}
