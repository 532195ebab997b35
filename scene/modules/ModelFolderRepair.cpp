#include "scene/modules/ModelFolderRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <string_view>

namespace {

constexpr const char *ignoredEntry = "__MACOSX";

// Texture statements of a material library (lower case) that name a file after their options.
constexpr std::array<std::string_view, 16> textureKeywords{"map_ka",   "map_kd", "map_ks", "map_ke", "map_ns", "map_d",
                                                           "map_bump", "bump",   "norm",   "disp",   "decal",  "refl",
                                                           "map_pr",   "map_pm", "map_ps", "map_kn"};

// How many words follow a texture option; -s, -o and -t take one to three numbers.
int optionArity(const QByteArray &option)
{
    if (option == "-s" || option == "-o" || option == "-t")
        return 3;
    if (option == "-mm")
        return 2;
    if (option == "-bm" || option == "-boost" || option == "-texres" || option == "-clamp" || option == "-blendu"
        || option == "-blendv" || option == "-cc" || option == "-imfchan" || option == "-type")
        return 1;
    return 0;
}

bool isNumber(const QByteArray &word)
{
    bool ok = false;
    word.toDouble(&ok);
    return ok;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// One line cut into its words, each with its place in the line.
struct Word {
    qsizetype start;
    QByteArray text;
};

std::vector<Word> words(const QByteArray &line)
{
    std::vector<Word> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        if (i > start)
            out.push_back({start, line.mid(start, i - start)});
    }
    return out;
}

QByteArray trimmedEnd(const QByteArray &text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    return text.left(end);
}

// Rewrites the file names of one text file's reference lines. A line is a reference when its
// keyword is one of `keywords`; after the keyword (and, for textures, its options) the rest of the
// line is one file name. For a library line the rest is one name when it names an existing file,
// else a list of names.
class ReferenceRewriter {
public:
    enum class Kind { objLibraries, mtlTextures };

    ReferenceRewriter(QDir base, Kind kind) : base_(std::move(base)), kind_(kind) {}

    // The line with its names normalised; the line itself when it is no reference.
    QByteArray rewrite(const QByteArray &line) const
    {
        const std::vector<Word> parts = words(line);
        if (parts.size() < 2)
            return line;
        const QByteArray keyword = parts[0].text.toLower();
        if (kind_ == Kind::objLibraries) {
            if (keyword != "mtllib")
                return line;
            const QByteArray rest = trimmedEnd(line.mid(parts[1].start));
            if (names(rest))
                return replaced(line, parts[1].start, rest);
            QByteArray out = line;
            for (auto it = parts.rbegin(); it != parts.rend() - 1; ++it)
                out.replace(it->start, it->text.size(), ModelFolderRepair::normalisedName(it->text));
            return out;
        }
        if (std::find(textureKeywords.begin(), textureKeywords.end(), std::string_view(keyword.constData()))
            == textureKeywords.end())
            return line;
        std::size_t name = 1;
        const QByteArray whole = trimmedEnd(line.mid(parts[1].start));
        if (!names(whole)) {
            while (name < parts.size() && parts[name].text.startsWith('-')) {
                const int arity = optionArity(parts[name].text);
                ++name;
                for (int taken = 0; taken < arity && name + 1 < parts.size(); ++taken) {
                    if (arity > 1 && taken > 0 && !isNumber(parts[name].text))
                        break;
                    ++name;
                }
            }
        }
        if (name >= parts.size())
            return line;
        return replaced(line, parts[name].start, trimmedEnd(line.mid(parts[name].start)));
    }

private:
    bool names(const QByteArray &name) const { return QFileInfo::exists(base_.filePath(QString::fromUtf8(name))); }

    static QByteArray replaced(const QByteArray &line, qsizetype start, const QByteArray &name)
    {
        QByteArray out = line;
        out.replace(start, name.size(), ModelFolderRepair::normalisedName(name));
        return out;
    }

    QDir base_;
    Kind kind_;
};

// Rewrites a text file line by line, keeping every line break as it was; false when it could not.
bool rewriteFile(const QString &path, const ReferenceRewriter &rewriter, const ModelFolderRepair::Status &status)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        status(QStringLiteral("Could not read %1: %2").arg(QFileInfo(path).fileName(), in.errorString()));
        return false;
    }
    const QByteArray text = in.readAll();
    in.close();
    QByteArray out;
    out.reserve(text.size());
    bool changed = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end;
        qsizetype contentEnd = end;
        if (contentEnd > start && text[contentEnd - 1] == '\r')
            --contentEnd;
        const QByteArray line = text.mid(start, contentEnd - start);
        const QByteArray rewritten = rewriter.rewrite(line);
        if (rewritten != line) {
            changed = true;
            status(QStringLiteral("Corrected reference in %1: %2")
                       .arg(QFileInfo(path).fileName(), QString::fromUtf8(rewritten)));
        }
        out += rewritten;
        out += text.mid(contentEnd, end + (end < text.size() ? 1 : 0) - contentEnd);
        start = end + 1;
    }
    if (!changed)
        return true;
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit()) {
        status(QStringLiteral("Could not rewrite %1: %2").arg(QFileInfo(path).fileName(), save.errorString()));
        return false;
    }
    return true;
}

QFileInfoList entries(const QDir &dir)
{
    return dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Renames the entries under dir, the deepest first, each within its own folder.
void renameEntries(QDir dir, const ModelFolderRepair::Status &status)
{
    for (const QFileInfo &entry : entries(dir)) {
        if (entry.fileName() == QLatin1String(ignoredEntry) || entry.isSymLink())
            continue;
        if (entry.isDir())
            renameEntries(QDir(entry.filePath()), status);
        const QString name = ModelFolderRepair::normalisedName(entry.fileName());
        if (name == entry.fileName())
            continue;
        if (name.isEmpty() || dir.exists(name) || !dir.rename(entry.fileName(), name))
            status(QStringLiteral("Could not rename %1 to %2").arg(entry.fileName(), name));
        else
            status(QStringLiteral("Renamed %1 to %2").arg(entry.fileName(), name));
    }
}

} // namespace

QByteArray ModelFolderRepair::normalisedName(QByteArray name)
{
    return name.replace(" ", "").replace("%20", "");
}

QString ModelFolderRepair::normalisedName(const QString &name)
{
    return QString::fromUtf8(normalisedName(name.toUtf8()));
}

bool ModelFolderRepair::repair(const QString &folder, const Status &status)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return false;
    for (const QFileInfo &entry : entries(dir)) {
        if (!entry.isFile())
            continue;
        if (entry.suffix() == QLatin1String("obj"))
            rewriteFile(entry.filePath(), ReferenceRewriter(dir, ReferenceRewriter::Kind::objLibraries), status);
        else if (entry.suffix() == QLatin1String("mtl"))
            rewriteFile(entry.filePath(), ReferenceRewriter(dir, ReferenceRewriter::Kind::mtlTextures), status);
    }
    renameEntries(dir, status);
    return true;
}
