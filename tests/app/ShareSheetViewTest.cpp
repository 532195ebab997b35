/*
 * Checks how a share request held by the engine becomes a popup menu, and how closing that menu
 * clears the request. Each change of the engine queues a refresh of the bridge, so a test calls
 * share() and then waits for the menu to appear. The tests compare the menu with
 * engine.shareSheet() to see that each request has one menu and that an old menu's closing does
 * not remove a newer request.
 */
#include "tests/session/NoticeLog.h"
#include "tests/support/QtWait.h"

#include "session/Engine.h"
#include "app/ShareSheetView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

const QUrl sharedLink(QStringLiteral("https://api.pelmox.test/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301"));

QImage codeImage()
{
    // One solid colour, so any pixel, such as the middle one at (10, 10) of 21 × 21, can identify
    // the image after a copy.
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
}

QStringList menuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text();
    return texts;
}

// Gives the first action with this text, or null. "E-mail…" can occur twice in one menu, and then
// only the earlier one can be reached this way.
QAction *menuAction(const QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// The bridge over an engine, refreshed on every change as the root view does.
class ShareSheet : public ::testing::Test {
protected:
    // The refresh is queued rather than run inside the signal, so it sees the engine after the
    // change is complete. With the anchor as context, a refresh still pending when the anchor is
    // destroyed is dropped.
    ShareSheet()
    {
        anchor.resize(400, 300);
        anchor.show();
        QObject::connect(&engine, &InterfaceEngine::changed, &anchor, [this] {
            QMetaObject::invokeMethod(
                &anchor, [this] { bridge.refresh(); }, Qt::QueuedConnection);
        });
    }

    // The order matters: the notices and the bridge are built from members above them and are
    // destroyed before them.
    Engine engine{nullptr};
    NoticeLog notices{engine};
    QWidget anchor;
    ShareSheetView bridge{engine, anchor};
};


TEST_F(ShareSheet, OneMenuPerRequestWithTheItemsInOrderClearedWhenItCloses)
{
    engine.share({ShareURL{sharedLink}, ShareImage{codeImage()}, ShareString{QStringLiteral("Harbour Loft")}});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() != nullptr; }));
    QMenu *menu = bridge.menu();
    // Three entries for the link, two for the image and two for the text, in the order of the
    // request.
    EXPECT_EQ(menuTexts(*menu), (QStringList{"Copy Link", "Open in Browser", "E-mail…", "Copy Image", "Save Image As…",
                                             "Copy Text", "E-mail…"}));
    // Repaints and other changes of the engine open no second menu.
    engine.setLoadIndefinite(true);
    bridge.refresh();
    drainMainThread();
    EXPECT_EQ(bridge.menu(), menu);

    menu->close();
    ASSERT_TRUE(waitFor([&] { return !engine.shareSheet(); })) << "dismissed without a choice";
    drainMainThread();
    EXPECT_EQ(bridge.menu(), nullptr);

    // The same items again are a new request.
    engine.share({ShareURL{sharedLink}});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() != nullptr; }));
    // Triggering an action from code does not close the menu as a click would, so the test closes
    // it itself.
    menuAction(*bridge.menu(), QStringLiteral("Copy Link"))->trigger();
    bridge.menu()->close();
    ASSERT_TRUE(waitFor([&] { return !engine.shareSheet(); })) << "closed after a choice";
}

TEST_F(ShareSheet, AnEmptyRequestStillOpensTheMenuWithNothingToShare)
{
    // An empty list is still a request: shareSheet() then holds a value with no items, which
    // differs from holding none.
    engine.share({});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() != nullptr; }));
    QMenu *menu = bridge.menu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menuTexts(*menu), QStringList{"Nothing to share"});
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    ASSERT_TRUE(engine.shareSheet()) << "the request stays while its menu is open";
    EXPECT_TRUE(engine.shareSheet()->empty());
    menu->close();
    ASSERT_TRUE(waitFor([&] { return !engine.shareSheet(); }));
}

TEST_F(ShareSheet, ANewerRequestReplacesTheOpenMenuAndOutlivesIt)
{
    engine.share({ShareString{QStringLiteral("first")}});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() != nullptr; }));
    // The guarded pointer turns null if the first menu is deleted, so the wait below also asks
    // that the bridge has a menu at all.
    QPointer<QMenu> first = bridge.menu();
    engine.share({ShareURL{sharedLink}});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() && bridge.menu() != first; }));
    // Gives a late closing of the first menu the chance to do harm before the request is examined.
    drainMainThread();
    ASSERT_TRUE(engine.shareSheet());
    EXPECT_EQ(engine.shareSheet()->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ShareURL>(engine.shareSheet()->front()))
        << "the first menu's closing cleared it";
    EXPECT_TRUE(bridge.menu()->isVisible());
}

TEST_F(ShareSheet, CopyActionsPutTheLinkAndTheImageOnTheClipboard)
{
    // Starts from an empty clipboard, so that content left by an earlier test cannot satisfy the
    // checks.
    QApplication::clipboard()->clear();
    engine.share({ShareURL{sharedLink}, ShareImage{codeImage()}});
    ASSERT_TRUE(waitFor([&] { return bridge.menu() != nullptr; }));
    menuAction(*bridge.menu(), QStringLiteral("Copy Link"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), sharedLink.toString());
    menuAction(*bridge.menu(), QStringLiteral("Copy Image"))->trigger();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), codeImage().size());
    EXPECT_EQ(copied.pixelColor(10, 10), QColor(Qt::darkBlue));
}
