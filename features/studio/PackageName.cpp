/*
 * Builds a length-limited base name from a title and an id.
 */
#include "features/studio/PackageName.h"

#include "foundation/PercentEncoding.h"

#include <QList>

namespace studio {

QString packageName(const QString &title, const Uuid &localID)
{
    const QString suffix = u'-' + QString::fromStdString(localID.string());
    // With a 36-character id the suffix takes 37 bytes, leaving 255 - 1 - 13 - 37 = 204 for the
    // title.
    const qsizetype budget = fileNameByteLimit - 1 - longestPackageSuffix - suffix.size();
    const KeptCharacters kept = KeptCharacters::unicodeAlphanumerics();
    QString encoded;
    qsizetype bytes = 0;
    // Whole code points, so surrogate pairs and percent escapes are not split.
    for (const char32_t codePoint : title.toUcs4()) {
        const QString piece = percentEncodedSegment(QString::fromUcs4(&codePoint, 1), kept);
        const qsizetype size = piece.toUtf8().size();
        if (bytes + size > budget)
            break;
        encoded += piece;
        bytes += size;
    }
    return encoded + suffix;
}

} // namespace studio
