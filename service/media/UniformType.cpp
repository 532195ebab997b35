/*
 * Describes kinds of file and decides which file names belong to them. The factories and
 * withIdentifier() only fill in plain values; the work is in nameFilterPatterns(), which expands
 * MIME types into globs through the MIME database, and matches() tests a name against that same
 * list. Nothing is cached, so a call that needs the globs walks the database again.
 */
#include "service/media/UniformType.h"

#include <QMimeDatabase>
#include <QRegularExpression>

UniformType UniformType::data()
{
    return {QStringLiteral("public.data"), {}, {}, false, true};
}
UniformType UniformType::folder()
{
    return {QStringLiteral("public.folder"), {}, {}, true, false};
}
UniformType UniformType::pdf()
{
    return {QStringLiteral("com.adobe.pdf"), {QStringLiteral("application/pdf")}, {}, false, false};
}
UniformType UniformType::image()
{
    return {QStringLiteral("public.image"), {QStringLiteral("image/*")}, {}, false, false};
}
UniformType UniformType::audio()
{
    return {QStringLiteral("public.audio"), {QStringLiteral("audio/*")}, {}, false, false};
}
UniformType UniformType::video()
{
    return {QStringLiteral("public.movie"), {QStringLiteral("video/*")}, {}, false, false};
}

std::optional<UniformType> UniformType::withIdentifier(const QString &identifier)
{
    struct Known {
        const char *identifier;
        const char *mimeType;
        const char *patterns;
    };
    static const Known known[] = {
        {"public.geometry-definition-format", "model/obj", "*.obj"},
        {"public.radiance", "", "*.hdr *.pic"},
        {"dyn.ah62d4rv4ge80w3xd", "", "*.ifc"},
        {"dyn.ah62d4rv4ge80k75h", "image/vnd.dwg", "*.dwg"},
        {"com.adobe.pdf", "application/pdf", ""},
    };
    for (const auto &k : known) {
        if (identifier != QLatin1String(k.identifier))
            continue;
        UniformType type{identifier, {}, {}, false, false};
        if (*k.mimeType)
            type.mimeTypes << QString::fromLatin1(k.mimeType);
        // Splitting an empty string would give one empty pattern, hence the test; "*.hdr *.pic"
        // gives two patterns.
        if (*k.patterns)
            type.patterns = QString::fromLatin1(k.patterns).split(QLatin1Char(' '));
        return type;
    }
    return std::nullopt;
}

QStringList UniformType::nameFilterPatterns() const
{
    if (isAnyFile || isFolder)
        return {QStringLiteral("*")};
    QStringList out = patterns;
    const QMimeDatabase db;
    for (const QString &name : mimeTypes) {
        if (name.endsWith(QLatin1String("/*"))) {
            const QString family = name.left(name.size() - 1);
            for (const QMimeType &type : db.allMimeTypes())
                if (type.name().startsWith(family))
                    out << type.globPatterns();
        } else {
            // A name the database does not know yields an invalid type without globs, so it adds
            // nothing.
            out << db.mimeTypeForName(name).globPatterns();
        }
    }
    out.removeDuplicates();
    return out;
}

bool UniformType::matches(const QString &fileName) const
{
    if (isAnyFile)
        return true;
    for (const QString &pattern : nameFilterPatterns()) {
        // The expression is anchored to the whole name: "*.pdf" accepts "Plan.PDF" but not
        // "plan.pdf.zip". Its star does not cross a slash, so callers pass a bare file name, not a
        // path.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}
