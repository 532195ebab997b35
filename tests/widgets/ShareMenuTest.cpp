/*
 * Checks which actions a share menu offers for each kind of item, what the copy actions put on the
 * clipboard, and the helpers that save, open and mail. The menu is never shown: a test finds an
 * action by its text and triggers it, then reads the result from the clipboard. Saved images go to
 * a temporary directory and are read back from there.
 */
#include "widgets/ShareActions.h"
#include "widgets/ShareMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
QStringList actionTexts(const QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions())
        out << a->text();
    return out;
}
// Matches the whole text; the first match wins, and null comes back when there is none.
QAction *action(const QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}
QImage sample()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}
} // namespace

TEST(ShareMenu, ActionsPerItemKind)
{
    struct Case {
        std::vector<ShareItem> items;
        QStringList actions;
    };
    // A file address is treated as text and gets no link or browser action. The lists are compared
    // whole, so the order of the actions counts too.
    const Case cases[] = {
        {{ShareURL{QUrl(QStringLiteral("https://pelmox.com/showcase/1"))}},
         {"Copy Link", "Open in Browser", "E-mail…"}},
        {{ShareURL{QUrl(QStringLiteral("file:///etc/passwd"))}}, {"Copy Text", "E-mail…"}},
        {{ShareString{QStringLiteral("hello")}}, {"Copy Text", "E-mail…"}},
        {{ShareImage{sample()}}, {"Copy Image", "Save Image As…"}},
        {{}, {"Nothing to share"}},
    };
    for (const auto &c : cases) {
        ShareMenu menu(c.items);
        EXPECT_EQ(actionTexts(menu), c.actions);
    }
}

TEST(ShareMenu, CopyActionsFillTheClipboard)
{
    // Two kinds of item share one menu, so each copy action has to pick its own item.
    ShareMenu menu({ShareURL{QUrl(QStringLiteral("https://pelmox.com/showcase/1"))}, ShareImage{sample()}});
    action(menu, QStringLiteral("Copy Link"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://pelmox.com/showcase/1"));
    action(menu, QStringLiteral("Copy Image"))->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(40, 20));
    EXPECT_EQ(copied.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(ShareActions, SaveImageWritesAtomicallyAndReportsFailure)
{
    QTemporaryDir dir;
    // The suffix chooses the format: .jpg has to read back as jpeg.
    const QString path = dir.filePath(QStringLiteral("shot.jpg"));
    EXPECT_TRUE(share::saveImage(sample(), path).isEmpty());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.read().size(), QSize(40, 20));

    // An empty string means success, so a failure shows as a message: first for a directory that
    // does not exist, then for a null image.
    EXPECT_FALSE(share::saveImage(sample(), dir.filePath(QStringLiteral("missing/dir/shot.png"))).isEmpty());
    EXPECT_FALSE(share::saveImage(QImage(), dir.filePath(QStringLiteral("empty.png"))).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.png"))));
}

TEST(ShareActions, OnlyWebAddressesOpenAndMailCarriesTheLink)
{
    EXPECT_FALSE(share::openInBrowser(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(share::openInBrowser(QUrl(QStringLiteral("javascript:alert(1)"))));
    // The link has its own & sign. Unescaped, it would end the body at a=b and make c=d a separate
    // query item.
    const QUrl mail = share::emailURL(QStringLiteral("https://pelmox.com/showcase/1?a=b&c=d"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("https://pelmox.com/showcase/1?a=b&c=d"));
}
