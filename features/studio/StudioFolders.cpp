/*
 * Names the studio's folders under the application's data location and copies picked files or
 * folders into place. copyReplacing() first builds the whole copy in a scratch folder and then
 * swaps it in by renaming, so a failed or cancelled copy does not disturb what stood at the
 * destination. ItemCopy does the recursive copying, reports the bytes written and watches for a
 * stop request. The first failure ends the copy and is handed up unchanged.
 */
#include "features/studio/StudioFolders.h"

#include "platform/archive/ProgressReporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace studio {

namespace {

// One mebibyte, and also the longest stretch copied between two checks for a stop request: a file
// of 2.5 MiB needs at least three reads.
constexpr qint64 copyBlockSize = 1 << 20;

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The bytes of the regular files inside a picked item, links not followed.
qint64 bytesOf(const QString &source)
{
    const QFileInfo item(source);
    // Tested before isFile(), which would follow the link. Links count nothing because copy() does
    // not copy them either.
    if (item.isSymLink())
        return 0;
    if (item.isFile())
        return item.size();
    qint64 total = 0;
    QDirIterator files(source, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

class ItemCopy {
public:
    ItemCopy(const archive::TaskControl &control, qint64 totalBytes)
        : control_(control), progress_(control, quint64(totalBytes))
    {
    }

    // Copies source into target (which must not exist yet); links are not followed out of the picked item.
    std::optional<CopyFailure> copy(const QString &source, const QString &target)
    {
        const QFileInfo item(source);
        // Holds at every depth: a single link inside a picked folder fails the whole copy, since
        // the recursion returns the failure upwards.
        if (item.isSymLink())
            return CopyFailure{QStringLiteral("%1 is a link").arg(item.fileName())};
        if (item.isFile())
            return copyFile(source, target);
        if (!item.isDir())
            return CopyFailure{QStringLiteral("%1 does not exist").arg(source)};
        // Created before its entries are read, so an empty folder is copied as well.
        if (!QDir().mkpath(target))
            return CopyFailure{QStringLiteral("Could not create %1").arg(target)};
        // Lists one level only; the recursive call below goes deeper.
        QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            if (auto failure = copy(entries.filePath(), QDir(target).filePath(entries.fileName())))
                return failure;
        }
        return std::nullopt;
    }

    std::optional<CopyFailure> stopped() const
    {
        // The added true sets a cancellation apart from the other failures, which leave that value
        // out.
        if (control_.stop.stop_requested())
            return CopyFailure{QStringLiteral("Cancelled"), true};
        return std::nullopt;
    }

    void finish() { progress_.finish(); }

private:
    std::optional<CopyFailure> copyFile(const QString &source, const QString &target)
    {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return CopyFailure{in.errorString()};
        QFile out(target);
        // NewOnly makes the open fail if the target exists, so nothing is overwritten here.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return CopyFailure{out.errorString()};
        QByteArray block(copyBlockSize, Qt::Uninitialized);
        for (;;) {
            if (auto failure = stopped())
                return failure;
            const qint64 got = in.read(block.data(), block.size());
            if (got < 0)
                return CopyFailure{in.errorString()};
            if (got == 0)
                break;
            if (out.write(block.constData(), got) != got)
                return CopyFailure{out.errorString()};
            progress_.advance(quint64(got));
        }
        // QFile buffers what is written, so a full disk may show only at this point.
        if (!out.flush())
            return CopyFailure{out.errorString()};
        return std::nullopt;
    }

    // Held by reference, so the control has to outlive the copy.
    const archive::TaskControl &control_;
    archive::ProgressReporter progress_;
};

} // namespace

QString importParentFolder(const Uuid &localID)
{
    return QDir(dataFolder()).filePath(QString::fromStdString(localID.string()));
}

QString importModelFolder(const Uuid &localID)
{
    return QDir(importParentFolder(localID)).filePath(QStringLiteral("model"));
}

QString workFolder()
{
    return QDir(dataFolder()).filePath(QStringLiteral("sellerModels"));
}

// For a destination such as base/model/a.obj the scratch folder is created in base, beside model,
// which keeps half-written copies out of the model folder.
std::optional<CopyFailure> copyReplacing(const QString &source, const QString &destination,
                                         const archive::TaskControl &control)
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return CopyFailure{QStringLiteral("Could not create %1").arg(folder)};
    // Removed with whatever it holds when the copy does not make it into place.
    QTemporaryDir scratch(QDir::cleanPath(QDir(folder).filePath(QStringLiteral("../.importing-XXXXXX"))));
    if (!scratch.isValid())
        return CopyFailure{QStringLiteral("Could not write beside %1: %2").arg(folder, scratch.errorString())};
    const QString partial = scratch.filePath(target.fileName());
    ItemCopy copy(control, bytesOf(source));
    if (auto failure = copy.copy(source, partial))
        return failure;
    // Catches a stop that came after the last block, or during a copy of empty folders, which
    // never reaches the check in copyFile(). From here on the swap runs to its end.
    if (auto failure = copy.stopped())
        return failure;
    // What was there goes into the scratch folder, and back should the new copy not make it into place.
    const QString previous = scratch.filePath(QStringLiteral(".previous"));
    // exists() follows links and is false for a dangling one, which still occupies the name and
    // has to be moved away.
    const bool replacing = target.exists() || target.isSymLink();
    const QString replaceFailure = QStringLiteral("Could not replace %1").arg(destination);
    if (replacing && !QDir().rename(destination, previous))
        return CopyFailure{replaceFailure};
    if (!QDir().rename(partial, destination)) {
        // Has to happen before scratch goes out of scope, because its destructor would delete the
        // earlier item along with the folder.
        if (replacing)
            QDir().rename(previous, destination);
        return CopyFailure{replaceFailure};
    }
    copy.finish();
    return std::nullopt;
}

} // namespace studio
