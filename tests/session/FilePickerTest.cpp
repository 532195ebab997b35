/*
 * Checks that a file picker request opens a dialog matching its file type, and that the chosen
 * file reaches the request that asked for it. The first tests go through the engine and then look
 * up the open dialogs; the last one calls the presenter directly to hold several dialogs at once.
 * Dialogs stay open without blocking, so each test must close what it opened.
 */
#include "tests/support/FileDialogs.h"
#include "tests/support/QtWait.h"

#include "session/Engine.h"
#include "session/FilePickerPresenter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Rejects each open dialog, then runs the event loop so that work posted by the closing is done
// before dialogs are counted again.
void closeAll()
{
    for (QFileDialog *d : openFileDialogs())
        d->reject();
    QCoreApplication::processEvents();
}
} // namespace

TEST(FilePicker, NoneShowsNothing)
{
    Engine engine(nullptr);
    engine.setFilePicker(FilePickerEvent::none());
    EXPECT_TRUE(openFileDialogs().isEmpty());
}

TEST(FilePicker, DialogPerKind)
{
    struct Case {
        OrvFileType type;
        std::optional<QString> title;
        QString windowTitle;
        QFileDialog::FileMode mode;
        const char *filterContains;
    };
    // Without a title the window is named after the file type, such as "Image"; a given title
    // replaces it. The folder row has an empty filter, which skips the filter check.
    const Case cases[] = {
        {OrvFileType::Kind::image, std::nullopt, "Image", QFileDialog::ExistingFile, "*.hdr"},
        {OrvFileType::Kind::image, QStringLiteral("Choose a profile picture"), "Choose a profile picture",
         QFileDialog::ExistingFile, "*.png"},
        {OrvFileType::Kind::folder, std::nullopt, "Folder", QFileDialog::Directory, ""},
        {OrvFileType::Kind::obj, std::nullopt, "OBJ", QFileDialog::ExistingFile, "*.obj"},
        {OrvFileType::Kind::audio, std::nullopt, "Audio", QFileDialog::ExistingFile, "*.mp3"},
    };
    Engine engine(nullptr);
    for (const auto &c : cases) {
        engine.setFilePicker(FilePickerEvent::showFilePicker(c.type, c.title, {}));
        const auto dialogs = openFileDialogs();
        // Exactly one dialog also shows that the one from the previous round is gone.
        ASSERT_EQ(dialogs.size(), 1);
        QFileDialog *d = dialogs.first();
        EXPECT_EQ(d->windowTitle(), c.windowTitle);
        EXPECT_EQ(d->labelText(QFileDialog::Accept), QStringLiteral("Select File"));
        EXPECT_EQ(d->fileMode(), c.mode);
        EXPECT_TRUE(d->testOption(QFileDialog::ReadOnly));
        if (*c.filterContains) {
            EXPECT_TRUE(d->nameFilters().join(' ').contains(QLatin1String(c.filterContains)))
                << d->nameFilters().join(' ').toStdString();
        }
        closeAll();
    }
}

TEST(FilePicker, EachRequestReportsToItsOwnCompletionAndCancelCallsNothing)
{
    // Real files are needed, because the dialog accepts only files that exist.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    for (const QString &path : {a, b}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    QList<QUrl> first, second;
    int cancelled = 0;
    auto request = [](FilePickerEvent::Completion c) {
        return FilePickerEvent::showFilePicker(OrvFileType::Kind::pdf, std::nullopt, std::move(c));
    };
    QFileDialog *dialogs[] = {
        FilePickerPresenter::present(request([&](const QList<QUrl> &u) { first = u; })),
        FilePickerPresenter::present(request([&](const QList<QUrl> &u) { second = u; })),
        FilePickerPresenter::present(request([&](const QList<QUrl> &) { ++cancelled; })),
    };
    EXPECT_EQ(openFileDialogs().size(), 3);
    dialogs[0]->selectFile(a);
    // The cast is needed because accept is protected in QFileDialog but public in QDialog; the
    // virtual call still runs the file dialog's own version.
    static_cast<QDialog *>(dialogs[0])->accept();
    dialogs[1]->selectFile(b);
    static_cast<QDialog *>(dialogs[1])->accept();
    dialogs[2]->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(first, QList<QUrl>{QUrl::fromLocalFile(a)});
    EXPECT_EQ(second, QList<QUrl>{QUrl::fromLocalFile(b)});
    // Rejecting the third dialog must not call its completion, not even with an empty list.
    EXPECT_EQ(cancelled, 0);
}
