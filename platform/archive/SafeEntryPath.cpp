/*
 * Splits an entry name at both kinds of separator and joins the steps that count, so "a\./b//c"
 * becomes "a/b/c". Absolute names are turned away before the split, which would otherwise drop
 * their leading separator.
 */
#include "platform/archive/SafeEntryPath.h"

#include <QRegularExpression>
#include <QStringList>

namespace archive {

std::optional<QString> safeEntryPath(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));

    if (name.isEmpty() || name.contains(QChar(0)) || name.front() == u'/' || name.front() == u'\\'
        || drive.match(name).hasMatch())
        return std::nullopt;

    QStringList parts;
    for (const QString &part : name.split(separators, Qt::SkipEmptyParts)) {
        if (part == u"..")
            return std::nullopt;
        if (part != u".")
            parts.append(part);
    }
    // A name such as "./" has no step left and would stand for the extraction folder itself.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/');
}

} // namespace archive
