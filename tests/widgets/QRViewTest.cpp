/*
 * Covers QR codes from file naming and colour choice through saving to the view's menu actions.
 * The file tests call the qrfile functions directly and read saved images back with the external
 * zbarimg program, so that program must be installed. The view tests trigger context menu entries
 * and follow the result to the share sheet, the folder dialog or the logged notices. Expected
 * paths are built with the same naming function that saving uses.
 */
#include "tests/session/NoticeLog.h"
#include "tests/support/FileDialogs.h"
#include "tests/support/QtWait.h"

#include "session/Engine.h"
#include "widgets/QRCodeFile.h"
#include "widgets/QRView.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What zbarimg reads from an image file; empty when it finds no code.
QString scanned(const QString &path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // Allows up to 30 seconds. A scanner that can't be started also fails here, so a missing
    // program isn't mistaken for an unreadable code.
    EXPECT_TRUE(zbar.waitForFinished(30000));
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    // zbarimg ends its output with a newline that isn't part of the encoded text. Only one is
    // removed.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

const QColor lightAccent(255, 214, 10); // a yellow accent: too pale on white
const QColor darkAccent(10, 132, 255);

} // namespace

TEST(QRCodeFile, NamesKeepLettersAndDigitsAndEscapeTheRest)
{
    const QString long300(300, u'a');
    // Sixteen hex digits of the hash of the whole text stand in for the part of a long name that
    // is cut off.
    const QString hash300 = QString::fromLatin1(
        QCryptographicHash::hash(long300.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // Escapes work on UTF-8 bytes, so "é" becomes the two escapes %C3%A9. Dots are escaped too,
    // which keeps "../etc" from acting as a path. The long name fills the limit exactly: 233
    // letters, a hyphen, 16 hash digits and the 5 characters of ".jpeg" make 255.
    const struct {
        QString text;
        QString name;
    } cases[] = {
        {QStringLiteral("Loft 12"), QStringLiteral("Loft%2012.jpeg")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb.jpeg")},
        {QStringLiteral("../etc"), QStringLiteral("%2E%2E%2Fetc.jpeg")},
        {QStringLiteral("Café"), QStringLiteral("Caf%C3%A9.jpeg")},
        {QString(), QStringLiteral("QRCode.jpeg")},
        {long300, QString(233, u'a') + u'-' + hash300 + QStringLiteral(".jpeg")},
    };
    for (const auto &c : cases) {
        const QString name = qrfile::fileName(c.text);
        EXPECT_EQ(name, c.name) << c.text.toStdString();
        // 255 bytes is the usual limit for one file name on Linux file systems, so the length is
        // taken in UTF-8.
        EXPECT_LE(name.toUtf8().size(), 255);
    }

    // A long text of escapes is cut before an escape, never inside one; different texts differ.
    for (int shift = 0; shift < 3; ++shift) {
        // Each slash becomes the three characters %2F, so 200 of them are far over the limit.
        // Putting 0, 1 or 2 letters in front moves the cut through every position within an
        // escape.
        const QString text = QString(shift, u'x') + QString(200, u'/');
        const QString name = qrfile::fileName(text);
        EXPECT_LE(name.size(), 255);
        const QString stem = name.left(name.lastIndexOf(u'-'));
        // A cut inside an escape would leave "%" or "%2" at the end of the stem. A whole "%2F" has
        // its percent sign third from last and passes.
        EXPECT_FALSE(stem.endsWith(u'%') || stem.at(stem.size() - 2) == u'%') << name.toStdString();
    }
    // These two differ only in length, beyond the part that fits into the name, so it is the hash
    // that must tell them apart.
    EXPECT_NE(qrfile::fileName(QString(300, u'b')), qrfile::fileName(QString(301, u'b')));
}

TEST(QRCodeFile, PrintableAccentHasContrastWithWhite)
{
    // White has a contrast ratio of 1 with itself and must be darkened to reach 3. The last colour
    // is translucent, and the result must be opaque.
    for (const QColor &accent : {lightAccent, darkAccent, QColor(Qt::white), QColor(255, 255, 0, 80)}) {
        const QColor printable = qrfile::printableAccent(accent);
        EXPECT_GE(qrfile::contrastRatio(printable, Qt::white), 3.0) << accent.name().toStdString();
        EXPECT_EQ(printable.alpha(), 255);
    }
    EXPECT_EQ(qrfile::printableAccent(darkAccent).rgb(), darkAccent.rgb()); // already dark enough
}

TEST(QRCodeFile, SavedCodesScanAndASecondSaveReplaces)
{
    QTemporaryDir dir;
    const QString texts[] = {QStringLiteral("https://pelmox.test/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301"),
                             QStringLiteral("Loft 12 / Harbour"), QStringLiteral("Café ☕")};
    // Three texts with two accents make six saves, but the accent isn't part of the file name, so
    // each text's second save lands on the same path.
    for (const QString &text : texts) {
        for (const QColor &accent : {lightAccent, darkAccent}) {
            const auto result = qrfile::save(text, accent, dir.path());
            ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
            EXPECT_EQ(result.path, dir.filePath(qrfile::fileName(text)));
            EXPECT_EQ(scanned(result.path), text);
            // Flattened onto white: the corner (quiet zone) is white.
            const QImage image(result.path);
            // The threshold is a little below 255 because JPEG compression can shift a white pixel
            // slightly.
            EXPECT_GT(qGray(image.pixel(2, 2)), 240);
        }
    }
    // Exactly one file per text: the second save replaced the first, and no temporary is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(QRCodeFile, AnUnwritableFolderWritesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    // A regular file takes the place of the target folder, so nothing can be created beneath it.
    const QString notAFolder = dir.filePath(QStringLiteral("file.txt"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto result = qrfile::save(QStringLiteral("Loft"), darkAccent, notAFolder);
    EXPECT_FALSE(result.problem.isEmpty());
    // Hidden files are listed as well, so that a leftover temporary with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")});
}

class QRViewTest : public ::testing::Test {
protected:
    // The engine is declared first because the notice log and the view are built with it, and
    // members are destroyed in reverse order.
    Engine engine{nullptr};
    NoticeLog notices{engine};
    QRView view{QStringLiteral("https://pelmox.test/showcase/1"), engine};

    void TearDown() override
    {
        // value(0) gives null once no dialog is left, which ends the loop. Dialogs a test leaves
        // open, for instance after a failed assertion, thus don't reach the next test.
        while (QFileDialog *dialog = openFileDialogs().value(0))
            dialog->reject();
    }

    void trigger(const QString &text)
    {
        // A new menu is built for each call and deleted on return, so the action has to run before
        // this function ends.
        std::unique_ptr<QMenu> menu(view.createContextMenu());
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action->trigger();
        // FAIL leaves only this helper; the calling test carries on with its next statement.
        FAIL() << "no menu item " << text.toStdString();
    }
};

TEST_F(QRViewTest, MenuItemsInOrder)
{
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Download Image"), QStringLiteral("Share Image")}));
}

TEST_F(QRViewTest, CodeIsAccentOnTransparencyAndMadeOncePerAccent)
{
    QPalette palette = view.palette();
    // The accent comes from the palette's Highlight role, so setting that role fixes the colour
    // the code should have.
    palette.setColor(QPalette::Highlight, darkAccent);
    view.setPalette(palette);
    const QImage first = view.codeImage();
    ASSERT_FALSE(first.isNull());
    // Modules are drawn as whole squares of moduleSize pixels, so the image width must divide
    // evenly by it.
    EXPECT_EQ(first.width() % qrfile::moduleSize, 0);
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    bool accentFound = false;
    // Walks along the middle row until it meets a pixel of the exact accent. The corner lies
    // outside the pattern and is expected to be transparent.
    for (int x = 0; x < first.width() && !accentFound; ++x)
        accentFound = first.pixelColor(x, first.height() / 2).rgb() == darkAccent.rgb();
    EXPECT_TRUE(accentFound);
    // Equal cache keys mean both calls returned the same image data, not merely equal pixels, so
    // the code wasn't drawn again.
    EXPECT_EQ(view.codeImage().cacheKey(), first.cacheKey());

    palette.setColor(QPalette::Highlight, lightAccent);
    view.setPalette(palette);
    EXPECT_NE(view.codeImage().cacheKey(), first.cacheKey());
}

TEST_F(QRViewTest, ShareHandsOverTheCodeImage)
{
    trigger(QStringLiteral("Share Image"));
    // The share sheet is waited for, since it need not be filled by the time the menu action
    // returns.
    ASSERT_TRUE(waitFor([&] { return engine.shareSheet().has_value(); }));
    ASSERT_EQ(engine.shareSheet()->size(), 1u);
    const auto *item = std::get_if<ShareImage>(&engine.shareSheet()->front());
    // Asserted because the next line dereferences the pointer, which is null if the sheet holds
    // something other than an image.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->image, view.codeImage());
}

TEST_F(QRViewTest, DownloadSavesIntoThePickedFolderAndCancelWritesNothing)
{
    QTemporaryDir dir;
    trigger(QStringLiteral("Download Image"));
    QFileDialog *dialog = openFileDialogs().value(0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->reject();
    // Gives any work queued by the cancelled dialog a chance to run before the checks for no file
    // and no notice.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(notices.messages.isEmpty());

    trigger(QStringLiteral("Download Image"));
    dialog = openFileDialogs().value(0);
    ASSERT_TRUE(dialog);
    dialog->selectFile(dir.path());
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
    const QString path = dir.filePath(qrfile::fileName(view.string()));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path); }));
    EXPECT_EQ(scanned(path), view.string());
    EXPECT_TRUE(notices.messages.isEmpty());
}

TEST_F(QRViewTest, DownloadIntoAFileTellsTheUserTheFolderAndReason)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file.txt"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    trigger(QStringLiteral("Download Image"));
    ASSERT_TRUE(engine.filePicker().request());
    // Calls the picker's completion directly with a path that isn't a folder, so the failure
    // doesn't depend on what the folder dialog would let a user pick.
    engine.filePicker().request()->completion({QUrl::fromLocalFile(notAFolder)});
    ASSERT_TRUE(waitFor([&] { return !notices.messages.isEmpty(); }));
    // One failed download must produce exactly one notice, which names the path that was tried.
    ASSERT_EQ(notices.messages.size(), 1);
    EXPECT_TRUE(notices.messages.front().startsWith(QStringLiteral("Download Failed / ")))
        << notices.messages.front().toStdString();
    EXPECT_TRUE(notices.messages.front().contains(notAFolder));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")});
}
