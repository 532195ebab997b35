/*
 * Helpers that build archives and folders for the archive tests and read the results back.
 * craftZip writes entries through libzip with names and modes that ordinary tools would not
 * produce, while runTool calls an installed program instead. readTree turns a folder into a map,
 * so two trees can be compared with one equality check.
 */
#include "ArchiveFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zip.h>

namespace archive_fixtures {

// Returns void because gtest's ASSERT macros require it; readTree returns a value and so uses
// EXPECT.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

// The same seed gives the same bytes, and such data hardly shrinks when deflated, which keeps
// archive sizes predictable.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

Tree readTree(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Keeps an empty folder distinct from an empty file, whose value is an empty byte
            // array.
            tree[relative] = std::nullopt;
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            tree[relative] = file.readAll();
        }
    }
    return tree;
}

QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void craftZip(const QString &path, const std::vector<CraftedEntry> &entries, bool store)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const CraftedEntry &entry : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so the
        // entries must live until then.
        zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name.constData() << ": " << zip_strerror(zip);
        zip_set_file_compression(zip, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        // For Unix entries the mode sits in the upper 16 bits of the external attributes.
        if (entry.unixMode)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, *entry.unixMode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

int runTool(const QString &program, const QStringList &arguments, QByteArray *output, const QString &workingDirectory)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // A tool that fails to start, crashes or runs beyond 60 seconds gives -1; one that ends
    // normally gives its own code, even when that is an error.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

} // namespace archive_fixtures
