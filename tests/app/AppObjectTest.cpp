/*
 * Tests the application object as a whole: how it links its engine, network and scene at start-up,
 * how it reads showcase links, and how a snapshot goes from an image to a file and a notice. Tests
 * needing the running application build it with makeApp() and read what the user was told from
 * notices. Outcomes arrive on later turns of the main thread, so a test waits for an expected
 * notice, and drains the thread where it expects silence. The link and folder rules are tested
 * without an application.
 */
#include "tests/app/ShellFixture.h"
#include "tests/support/FileDialogs.h"

#include "session/FileSystem.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/modules/MediaModule.h"
#include "scene/modules/AssetModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/MaterialsModule.h"
#include "scene/modules/ModelModule.h"
#include "scene/modules/TourModule.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QRegularExpression>

namespace {

QImage sceneImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Hidden and system entries are listed too, so a leftover temporary file would show up in the
// counts.
QStringList snapshotFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

using AppObject = ShellFixture;

TEST_F(AppObject, StartUpLinksTheThreeObjectsWithTheModulesThatExist)
{
    makeApp();
    EXPECT_EQ(app->engine().network(), &app->network());
    EXPECT_EQ(app->engine().spatial(), &app->spatial());
    EXPECT_EQ(app->network().engine(), &app->engine());
    EXPECT_EQ(app->spatial().engine(), &app->engine());
    EXPECT_EQ(app->spatial().network(), &app->network());
    EXPECT_TRUE(app->spatial().camera());
    // Each of these checks asks for a concrete type, so a slot holding a module of another kind
    // fails as an empty one does.
    EXPECT_TRUE(app->spatial().moduleAs<ContextModule>(Spatial::Slot::context));
    EXPECT_TRUE(app->spatial().moduleAs<ModelModule>(Spatial::Slot::model));
    EXPECT_TRUE(app->spatial().moduleAs<EnvironmentModule>(Spatial::Slot::environment));
    EXPECT_TRUE(app->spatial().moduleAs<MaterialsModule>(Spatial::Slot::materials));
    EXPECT_TRUE(app->spatial().moduleAs<AssetModule>(Spatial::Slot::asset));
    EXPECT_TRUE(app->spatial().moduleAs<TourModule>(Spatial::Slot::tourModule));
    EXPECT_TRUE(app->spatial().moduleAs<MediaModule>(Spatial::Slot::media));
    // The window starts on the home feed, with no page.
    ASSERT_TRUE(app->engine().baseViewMode());
    EXPECT_EQ(*app->engine().baseViewMode(), engine::BaseViewMode::main(engine::MainViewMode::curation));
    EXPECT_FALSE(app->engine().navigationView());
}

// The three answers are independent. An ftp link can name a showcase and carry an id while its
// scheme is refused, and "/showcases/" carries an id without naming a showcase.
TEST(ShowcaseLinkRule, PathComponentsAndTheLastOneAsId)
{
    const std::string id = "7c1e4b2a-3f5d-4e6a-9b8c-0d1e2f3a4b5c";
    struct Case {
        std::string url;
        bool linkScheme;
        bool namesShowcase;
        bool hasId;
    };
    const Case cases[] = {
        {"https://pelmox.com/showcase/" + id, true, true, true},
        {"http://pelmox.com/a/showcase/b/" + id, true, true, true},
        {"pelmox://showcase/" + id, true, true, true},
        {"pelmox://open/showcase/" + id, true, true, true},
        {"https://pelmox.com/showcase", true, true, false},
        {"https://pelmox.com/showcase/", true, true, false},
        {"https://pelmox.com/showcase/not-a-uuid", true, true, false},
        {"https://pelmox.com/showcases/" + id, true, false, true},
        {"https://pelmox.com/Showcase/" + id, true, false, true},
        {"https://showcase/" + id, true, false, true}, // only a pelmox: host counts as a component
        {"ftp://pelmox.com/showcase/" + id, false, true, true},
        {"file:///showcase/" + id, false, true, true},
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromStdString(c.url));
        const auto link = PelmoxMultiplatformApp::readShowcaseLink(url);
        EXPECT_EQ(PelmoxMultiplatformApp::isLinkScheme(url), c.linkScheme) << c.url;
        EXPECT_EQ(link.namesShowcase, c.namesShowcase) << c.url;
        EXPECT_EQ(link.showcaseID.has_value(), c.hasId) << c.url;
        if (c.hasId) {
            // Compared as text, so the last component has to come through unaltered.
            EXPECT_EQ(link.lastComponent.toStdString(), id) << c.url;
        }
    }
}

TEST(CreateDirectoryIfMissing, MakesMissingFoldersKeepsFoldersAndRefusesFiles)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    // An empty string means success, and other text is the reason for the failure.
    EXPECT_EQ(createDirectoryIfMissing(nested), QString());
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(createDirectoryIfMissing(nested), QString()); // already there

    const QString file = dir.filePath(QStringLiteral("plain"));
    // The temporary QFile closes at the end of the statement and leaves an empty regular file
    // behind.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(createDirectoryIfMissing(file).isEmpty());
    EXPECT_TRUE(QFileInfo(file).isFile());
    // A file in the middle of the path blocks the folders below it as well.
    EXPECT_FALSE(createDirectoryIfMissing(file + QStringLiteral("/below")).isEmpty());

    // A link counts as what it points to, here a file, so it is refused too.
    const QString link = dir.filePath(QStringLiteral("link"));
    QFile::link(file, link);
    EXPECT_FALSE(createDirectoryIfMissing(link).isEmpty());
}

TEST_F(AppObject, SnapshotIsAValidJpegWithANewUuidNameEachTime)
{
    makeApp();
    QTemporaryDir folder;
    const QList<QUrl> picked{QUrl::fromLocalFile(folder.path())};
    app->saveSnapshot(picked, sceneImage());
    app->saveSnapshot(picked, sceneImage());
    // Both snapshots go to one folder, so two files afterwards also prove that the second did not
    // overwrite the first.
    ASSERT_TRUE(waitFor([&] { return notices->messages.size() == 2; }));

    const QStringList files = snapshotFiles(folder.path());
    ASSERT_EQ(files.size(), 2);
    // Accepts upper-case hexadecimal digits only, in the 8-4-4-4-12 grouping of a UUID.
    static const QRegularExpression name(
        QStringLiteral("^Pelmox-Render-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpeg$"));
    for (const QString &file : files) {
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
        QImage read(QDir(folder.path()).filePath(file), "JPEG");
        // Only the size is compared, because JPEG is lossy and the colours may shift.
        EXPECT_EQ(read.size(), QSize(64, 48));
        const QString expected = QStringLiteral("Snapshot Successful / Image was saved to ")
                                 + QDir(folder.path()).filePath(file);
        // Looked up among all notices, since the folder listing need not follow the order of the
        // saves.
        EXPECT_TRUE(notices->messages.contains(expected)) << notices->messages.join(u'\n').toStdString();
    }
}

TEST_F(AppObject, SnapshotFailuresSayFailedAndLeaveNoFile)
{
    makeApp();
    QTemporaryDir folder;
    // A "folder" that is a regular file cannot hold the snapshot (root ignores permissions).
    const QString blocked = folder.filePath(QStringLiteral("not-a-folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    struct Case {
        const char *what;
        QString folder;
        QImage image;
    };
    // The first two cases fail on the destination and the last on the image: a null QImage has
    // nothing to encode, though its folder is writable.
    const Case cases[] = {
        {"unwritable folder", blocked, sceneImage()},
        {"missing folder", folder.filePath(QStringLiteral("gone/deeper")), sceneImage()},
        {"empty encoding", folder.path(), QImage()},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that the first notice below belongs to this one.
        notices->messages.clear();
        app->saveSnapshot({QUrl::fromLocalFile(c.folder)}, c.image);
        ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); })) << c.what;
        EXPECT_TRUE(
            notices->messages.first().startsWith(QStringLiteral("Snapshot Failed / Image could not be exported to ")))
            << c.what << ": " << notices->messages.first().toStdString();
        EXPECT_EQ(app->engine().notification()->notificationType, NotificationItem::NotificationType::error);
    }
    // The blocking file made above is the only one left, so the failed encoding did not leave an
    // empty image behind.
    EXPECT_EQ(snapshotFiles(folder.path()), QStringList{QStringLiteral("not-a-folder")});
}

TEST_F(AppObject, SnapshotAsksForAFolderOnlyWithAnImage)
{
    makeApp();
    // No scene shown: the snapshot command reaches no module, so nothing opens.
    app->captureSnapshot();
    // There is no event to wait for when nothing should happen; running what is queued gives a
    // late dialog or notice its chance to appear.
    drainMainThread();
    EXPECT_TRUE(openFileDialogs().isEmpty());
    EXPECT_TRUE(notices->messages.isEmpty());
    // A snapshot without an image (no view to take it from) is a failure the user is told of.
    app->requestSnapshotFolder(QImage());
    ASSERT_TRUE(waitFor([&] { return notices->messages.size() == 1; }));
    // The failure is told straight away, without first asking where to save an image that does not
    // exist.
    EXPECT_TRUE(openFileDialogs().isEmpty());
    EXPECT_TRUE(notices->messages.first().startsWith(QStringLiteral("Snapshot Failed")));
    notices->messages.clear();

    QTemporaryDir folder;
    app->requestSnapshotFolder(sceneImage());
    const auto dialogs = openFileDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first()->fileMode(), QFileDialog::Directory);
    // The folder is both opened and selected, so that accepting the dialog yields this folder.
    dialogs.first()->setDirectory(folder.path());
    dialogs.first()->selectFile(folder.path());
    // QFileDialog makes accept() protected; through QDialog it is public, and the virtual call
    // still runs the file dialog's own version.
    static_cast<QDialog *>(dialogs.first())->accept();
    // The file and its notice are waited for separately, as the file can exist before the notice
    // is shown.
    ASSERT_TRUE(waitFor([&] { return snapshotFiles(folder.path()).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return notices->messages.size() == 1; }));
    EXPECT_TRUE(notices->messages.first().startsWith(QStringLiteral("Snapshot Successful")));

    // A cancelled panel writes nothing and says nothing.
    app->requestSnapshotFolder(sceneImage());
    ASSERT_EQ(openFileDialogs().size(), 1);
    openFileDialogs().first()->reject();
    drainMainThread();
    // Both counts still stand at one from the accepted dialog, so the cancelled one added neither
    // a file nor a notice.
    EXPECT_EQ(snapshotFiles(folder.path()).size(), 1);
    EXPECT_EQ(notices->messages.size(), 1);
}
