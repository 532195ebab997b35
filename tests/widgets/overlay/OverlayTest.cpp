/*
 * Drives the overlay's widgets with real Qt events and checks what they show, where they stand and
 * which callbacks run. The tests for notifications, toasts and sheets build the widget directly,
 * while the OrvMainTest cases write state into the preview interface or account service and look
 * at the widgets OrvMain makes of it. Most such writes reach the widgets through the event loop,
 * so a test writes, waits, and then fetches the widget again. Clicks sent to a window handle pass
 * through Qt's hit testing and show which layer takes them; clicks sent to a widget go straight to
 * it. Child order stands for stacking order, since a later sibling is painted above an earlier
 * one.
 */
#include "tests/widgets/overlay/OverlayFixtures.h"
#include "tests/support/CutWidgets.h"
#include "tests/support/PaintWatch.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"

#include "widgets/overlay/DocumentOverlay.h"
#include "widgets/overlay/EdgeColorView.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "widgets/overlay/NotificationView.h"
#include "widgets/overlay/OrvMain.h"
#include "widgets/overlay/SheetDialog.h"
#include "widgets/overlay/ToastView.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/SymbolView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Kind = NotificationItem::NotificationType;

namespace {

// Defaults give an item with an icon and no accent. The last member stays empty, so a test that
// wants a tap assigns tapAction on its own copy afterwards.
NotificationItem notification(Kind kind, std::optional<QString> icon = QStringLiteral("exclamationmark.triangle.fill"),
                              std::optional<QColor> accent = std::nullopt)
{
    return {QStringLiteral("Networking Error"),
            QStringLiteral("The service did not answer."),
            std::move(icon),
            std::move(accent),
            kind,
            {}};
}

// Keeps the order of view.buttons(), so comparing the result checks which buttons exist and also
// their sequence.
QStringList titles(const ToastView &view)
{
    QStringList out;
    for (const KitButton *b : view.buttons())
        out << b->text();
    return out;
}

// Delivers the event synchronously and straight to the target, without hit testing, so the caller
// can check the effect on the next line. The position may lie outside the widget, as it does in a
// drag.
void sendMouse(QWidget *target, QEvent::Type type, QPointF local)
{
    // A release reports no button as still held, while a press or move reports the left one. Code
    // that follows a drag by looking at buttons() depends on this difference.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each row fixes one rule: an accent colours the icon, without one it falls back to hierarchyLow,
// without an icon no SymbolView is made, and among the four kinds an error has the copy button.
TEST(NotificationView, IconColourAndCopyButtonFollowTheItem)
{
    OrvInterfacePreview engine;
    struct Case {
        Kind kind;
        std::optional<QString> icon;
        std::optional<QColor> accent;
        bool copy;
        std::optional<QColor> iconColor;
    };
    const std::vector<Case> cases{
        {Kind::error, QStringLiteral("exclamationmark.triangle.fill"), QColor(Qt::yellow), true, QColor(Qt::yellow)},
        {Kind::warning, QStringLiteral("exclamationmark.triangle"), std::nullopt, false, engine.colors().hierarchyLow},
        {Kind::success, std::nullopt, std::nullopt, false, std::nullopt},
        {Kind::notification, QStringLiteral("info.circle.fill"), std::nullopt, false, engine.colors().hierarchyLow},
    };
    for (const Case &c : cases) {
        NotificationView view(engine, notification(c.kind, c.icon, c.accent));
        // The height follows from the width because the message wraps. 392 is the widest a banner
        // gets in OrvMain, 424 less 32.
        view.resize(392, view.heightForWidth(392));
        view.show();
        EXPECT_EQ(view.copyButton() != nullptr, c.copy);
        const auto *icon = view.findChild<SymbolView *>();
        // Has to be an ASSERT: if an icon appeared where the row has no colour, the dereference of
        // iconColor below would be undefined.
        ASSERT_EQ(icon != nullptr, c.iconColor.has_value());
        if (icon) {
            EXPECT_EQ(icon->color(), *c.iconColor);
            EXPECT_EQ(icon->size(), QSize(24, 24));
        }
        if (view.copyButton()) { // at the trailing edge
            EXPECT_GT(view.copyButton()->geometry().right(), view.width() - 24);
        }
    }
}

TEST(NotificationView, CopyPutsOnlyTheMessageOnTheClipboardAndTapRunsTheAction)
{
    OrvInterfacePreview engine;
    // A known old value first, so the later comparison can't pass on text left in the clipboard by
    // something else.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    int taps = 0;
    NotificationItem item = notification(Kind::error);
    item.tapAction = [&] { ++taps; };
    NotificationView view(engine, item);
    view.resize(392, view.heightForWidth(392));
    view.show();
    // The button is a child of the banner, so this also checks that its click isn't counted as a
    // tap on the banner: taps must still be 0 afterwards.
    QTest::mouseClick(view.copyButton(), Qt::LeftButton, {}, view.copyButton()->rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), item.message);
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(taps, 1);

    NotificationView silent(engine, notification(Kind::warning));
    silent.resize(300, 80);
    QTest::mouseClick(&silent, Qt::LeftButton, {}, QPoint(40, 20)); // no action: nothing happens
}

TEST(NotificationView, LongMessageIsCutAfterTwoLines)
{
    OrvInterfacePreview engine;
    NotificationItem item = notification(Kind::warning);
    item.message = QString(QStringLiteral("A rather long explanation of what went wrong. ")).repeated(12);
    NotificationView view(engine, item);
    view.resize(392, view.heightForWidth(392));
    // Line spacing is fractional but widget heights are whole, hence the ceil: with a spacing of
    // 16.4 two lines need 32.8, so a height of 33 passes. The second check rules out a message cut
    // to a single line.
    const double line = QFontMetricsF(view.messageLabel().font()).lineSpacing();
    EXPECT_LE(view.messageLabel().height(), std::ceil(2 * line));
    EXPECT_GT(view.messageLabel().height(), line);
}

// The rows cover which callbacks are set. A plain toast without callbacks has no button, but a
// text toast still gets "Dismiss", because its completion needs something to trigger it. The last
// button turns from "Dismiss" into "Confirm" once there is a cancel button beside it.
TEST(ToastView, ButtonsFollowTheActionsAndOnlyOneCarriesTheShortcut)
{
    OrvInterfacePreview engine;
    struct Case {
        ToastType::Kind kind;
        bool manual;
        bool cancel;
        QStringList titles;
    };
    const std::vector<Case> cases{
        {ToastType::Kind::toast, false, false, {}},
        {ToastType::Kind::toast, true, false, {"Dismiss"}},
        {ToastType::Kind::toast, true, true, {"Cancel", "Confirm"}},
        {ToastType::Kind::toast, false, true, {"Cancel"}},
        {ToastType::Kind::text, false, false, {"Dismiss"}},
        {ToastType::Kind::text, true, true, {"Cancel", "Confirm"}},
    };
    for (const Case &c : cases) {
        // Declared before the view and captured by reference in the callbacks, so it outlives the
        // view that can call them.
        std::vector<std::string> calls;
        ToastItem item{
            QStringLiteral("Rename"), QStringLiteral("New name"), QStringLiteral("pencil.circle.fill"), {}, {}};
        if (c.manual)
            item.manualDismiss = [&] { calls.push_back("manual"); };
        if (c.cancel)
            item.cancelDismiss = [&] { calls.push_back("cancel"); };
        const ToastType type = c.kind == ToastType::Kind::text ? ToastType::text(
                                   item,
                                   [&](const QString &text) { calls.push_back("completion:" + text.toStdString()); })
                                                               : ToastType::toast(item);
        ToastView view(engine, type);
        view.resize(300, 200);
        view.show();
        SCOPED_TRACE(c.titles.join(',').toStdString());
        EXPECT_EQ(titles(view), c.titles);
        EXPECT_EQ(view.textEntry() != nullptr, c.kind == ToastType::Kind::text);
        if (view.textEntry()) {
            EXPECT_EQ(view.textEntry()->placeholderText(), QStringLiteral("New name"));
        }
        EXPECT_EQ(view.findChild<SymbolView *>()->color(), engine.colors().hierarchyLow);

        // Counts over all buttons, since two with the same key sequence would be ambiguous to Qt
        // and neither would be activated. The check below then pins the shortcut to the last
        // button.
        const auto shortcuts = std::count_if(view.buttons().begin(), view.buttons().end(),
                                             [](const KitButton *b) { return !b->shortcut().isEmpty(); });
        EXPECT_EQ(shortcuts, c.titles.isEmpty() ? 0 : 1);
        if (!view.buttons().empty()) {
            EXPECT_EQ(view.buttons().back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
        }

        // Each button calls its own action; the last one also passes on what was typed.
        if (view.textEntry())
            QTest::keyClicks(view.textEntry(), QStringLiteral("Loft"));
        // Clicking every button in turn works because the view stands alone here: no OrvMain
        // reacts to a callback by removing the toast during the loop.
        for (KitButton *b : view.buttons())
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        // Built in the order the clicks produce. Cancel stands first; the last button then runs
        // the completion before manualDismiss. For a text toast with both callbacks that gives
        // "cancel", "completion:Loft", "manual".
        std::vector<std::string> expected;
        if (c.cancel)
            expected.push_back("cancel");
        if (c.kind == ToastType::Kind::text)
            expected.push_back("completion:Loft");
        if (c.manual)
            expected.push_back("manual");
        EXPECT_EQ(calls, expected);
    }
}

TEST(ToastView, ReturnAloneConfirmsNothingAndCtrlReturnConfirms)
{
    OrvInterfacePreview engine;
    QStringList typed;
    ToastView view(engine, ToastType::text(ToastItem{QStringLiteral("Name"), QStringLiteral("Title"), {}, {}, {}},
                                           [&](const QString &t) { typed << t; }));
    view.show();
    // Shortcuts and keyboard focus work in the active window, so without this Ctrl+Return might
    // not reach the button.
    QApplication::setActiveWindow(&view);
    view.textEntry()->setFocus();
    QTest::keyClicks(view.textEntry(), QStringLiteral("Atrium"));
    QTest::keyClick(view.textEntry(), Qt::Key_Return);
    // Leaves time for a delayed activation to arrive; checking at once could pass before a wrongly
    // triggered button had run its action.
    QTest::qWait(150);
    EXPECT_TRUE(typed.isEmpty());
    QTest::keyClick(view.textEntry(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !typed.isEmpty(); }, 2000));
    EXPECT_EQ(typed, QStringList{QStringLiteral("Atrium")});
}

// StandIns is a base class rather than a member, so the interface and the account service are
// constructed before the overlay that uses them and destroyed after it.
class OrvMainTest : public ::testing::Test, protected StandIns {
protected:
    OrvMainTest()
    {
        // Made without a parent, handed to OrvMain and not deleted by the fixture. Its click count
        // tells whether a click got through the layers above.
        content = new QPushButton(QStringLiteral("Content"));
        QObject::connect(content, &QPushButton::clicked, [this] { ++contentClicks; });
        overlay = std::make_unique<OrvMain>(content, network, interface, sheets);
        overlay->resize(1000, 700);
    }

    // Lets the event loop run so that the overlay catches up with what was written. Widgets
    // fetched before this call may be replaced or deleted during it, so fetch them again
    // afterwards.
    void settle() { QTest::qWait(20); }

    TestSheets sheets;
    QPushButton *content;
    int contentClicks = 0;
    // Declared last so that it is destroyed first, while the sheets, the interface and the network
    // it was given still exist.
    std::unique_ptr<OrvMain> overlay;
};

TEST_F(OrvMainTest, BannerStandsAtTheTopCentreAndIsAtMost424Wide)
{
    overlay->show();
    interface.setNotification(notification(Kind::warning));
    settle();
    ASSERT_TRUE(overlay->bannerFrame());
    const QRect frame = overlay->bannerFrame()->geometry();
    EXPECT_EQ(frame.width(), 424 - 32);
    // QRect::center() rounds down, which the formula allows for. At 392 wide the frame runs from
    // 304 to 695, and (304 + 695) / 2 gives 499, which is 500 - 1 + 0.
    EXPECT_EQ(frame.center().x(), 500 - 1 + frame.width() % 2);
    EXPECT_EQ(frame.top(), 16);
    EXPECT_EQ(overlay->banner()->size(), frame.size());

    overlay->resize(300, 500);
    // No settle before this check: the banner must follow the window within the resize itself.
    // Below the maximum it keeps the same margins, so 300 gives 268.
    EXPECT_EQ(overlay->bannerFrame()->width(), 300 - 32);

    interface.setNotification(std::nullopt);
    settle();
    EXPECT_FALSE(overlay->bannerFrame());
}

// The distance counts in a straight line and the limit is inclusive. The first move is 9 from the
// press and keeps the banner; the second, by (-6, 8), is exactly 10 although neither part reaches
// 10 alone.
TEST_F(OrvMainTest, DraggingTheBanner10PointsDismissesItWithoutATap)
{
    overlay->show();
    int taps = 0;
    NotificationItem item = notification(Kind::notification);
    item.tapAction = [&] { ++taps; };
    interface.setNotification(item);
    settle();
    NotificationView *banner = overlay->banner();
    ASSERT_TRUE(banner);
    const QPointF start(60, 30);
    sendMouse(banner, QEvent::MouseButtonPress, start);
    sendMouse(banner, QEvent::MouseMove, start + QPointF(0, -9));
    EXPECT_TRUE(interface.notification());
    sendMouse(banner, QEvent::MouseMove, start + QPointF(-6, 8));
    // The drag clears the notification during the move, without waiting for the release.
    EXPECT_FALSE(interface.notification());
    // The banner pointer is still good here because the event loop hasn't run since the
    // notification was cleared. The release that ends the drag must not count as a tap.
    sendMouse(banner, QEvent::MouseButtonRelease, start + QPointF(-6, 8));
    EXPECT_EQ(taps, 0);
    settle();
    EXPECT_FALSE(overlay->banner());
}

TEST_F(OrvMainTest, ToastCardCentredOverABlurOfTheWholeWindowAboveTheBanner)
{
    overlay->show();
    interface.setNotification(notification(Kind::error));
    interface.setToast(ToastType::toast(ToastItem{QStringLiteral("Saved"), QStringLiteral("Done."), {}, {}, {}}));
    settle();
    ASSERT_TRUE(overlay->toastView());
    EXPECT_EQ(overlay->toastLayer()->geometry(), overlay->rect());
    // The toast view sits deeper than a direct child of the overlay, so its position is mapped
    // into window coordinates before comparing. For 300 x 200 in 1000 x 700 the card starts at
    // (350, 250).
    const QRect card(overlay->toastView()->mapTo(overlay.get(), QPoint(0, 0)), overlay->toastView()->size());
    EXPECT_EQ(card.size(), QSize(300, 200));
    EXPECT_EQ(card.center(), overlay->rect().center());
    const auto children = overlay->children();
    EXPECT_GT(children.indexOf(overlay->toastLayer()), children.indexOf(overlay->bannerFrame()));
    // The toast's backdrop takes the clicks meant for the content.
    QTest::mouseClick(overlay->windowHandle(), Qt::LeftButton, {}, QPoint(50, 650));
    // The point (50, 650) lies left of and below the card, so the backdrop alone keeps the click
    // from the content.
    EXPECT_EQ(contentClicks, 0);

    interface.setToast(std::nullopt);
    settle();
    EXPECT_FALSE(overlay->toastLayer());
}

TEST_F(OrvMainTest, ALongToastShowsAllOfItsMessageAndItsButtons)
{
    overlay->show();
    const QString message = QStringLiteral("This will permanently delete your user account. Your data will be "
                                           "permanently destroyed as applicable. This cannot be undone.");
    // Two callbacks that do nothing are enough to bring up both buttons, which have to fit in the
    // card along with the wrapped message.
    interface.setToast(ToastType::toast(
        ToastItem{QStringLiteral("Please confirm"), message, QStringLiteral("hand.raised.circle"), [] {}, [] {}}));
    settle();
    ASSERT_TRUE(overlay->toastView());
    QWidget *card = overlay->toastView()->parentWidget();
    EXPECT_EQ(card->width(), 300);
    EXPECT_GT(card->height(), 200) << "taller than a short toast";
    EXPECT_EQ(cutWidgets(*card), std::vector<std::string>());
    EXPECT_EQ(overlay->toastView()->buttons().size(), 2u);
}

// A change to some other part of the state must keep the existing ToastView. Rebuilding it would
// drop the typed text, so the test compares the pointer as well as the text finally received.
TEST_F(OrvMainTest, TextTypedIntoAToastSurvivesUnrelatedChanges)
{
    overlay->show();
    QString received;
    interface.setToast(ToastType::text(ToastItem{QStringLiteral("Name"), QStringLiteral("Title"), {}, {}, {}},
                                       [&](const QString &t) { received = t; }));
    settle();
    ToastView *view = overlay->toastView();
    QTest::keyClicks(view->textEntry(), QStringLiteral("Loft"));
    interface.setLoadIndefinite(true);
    interface.setNotification(notification(Kind::warning));
    settle();
    EXPECT_EQ(overlay->toastView(), view);
    QTest::mouseClick(view->buttons().back(), Qt::LeftButton, {}, view->buttons().back()->rect().center());
    EXPECT_EQ(received, QStringLiteral("Loft"));
}

TEST_F(OrvMainTest, ClicksPassThroughTheEdgeGlowAndLoadingIndicator)
{
    overlay->show();
    // Plain values: their writes announce nothing, the next refresh shows them.
    interface.setEdgeColor(QColor(Qt::red));
    interface.setLoadIndefinite(true);
    overlay->refresh();
    ASSERT_TRUE(overlay->edgeGlow() && overlay->loadingIndicator());
    EXPECT_TRUE(overlay->edgeGlow()->isVisible());
    EXPECT_TRUE(overlay->loadingIndicator()->isVisible());
    const auto children = overlay->children();
    EXPECT_GT(children.indexOf(overlay->loadingIndicator()), children.indexOf(overlay->edgeGlow()));
    EXPECT_GT(children.indexOf(overlay->edgeGlow()), children.indexOf(content));
    // The second point is one pixel from the left edge, where the glow has colour. Both clicks go
    // through the window, so a layer that took mouse events would keep them from the content.
    for (QPoint at : {QPoint(500, 350), QPoint(1, 350)})
        QTest::mouseClick(overlay->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(contentClicks, 2);

    interface.setEdgeColor(std::nullopt);
    interface.setLoadIndefinite(false);
    overlay->refresh();
    // Both layers are hidden rather than deleted when their value is cleared, so they can still be
    // asked for their visibility here.
    EXPECT_FALSE(overlay->edgeGlow()->isVisible());
    EXPECT_FALSE(overlay->loadingIndicator()->isVisible());
}

TEST_F(OrvMainTest, DocumentOverlayShowsWebTextOrAClosablePdf)
{
    overlay->show();
    interface.setOverlayView(
        std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website, QUrl(QStringLiteral("https://example.com"))));
    settle();
    // This reference stays valid through the whole test: the DocumentOverlay remains, and the web
    // text or PDF view inside it comes and goes with the mode.
    DocumentOverlay &document = overlay->documentOverlay();
    ASSERT_TRUE(document.webText());
    EXPECT_EQ(document.webText()->text(), QStringLiteral("Web View"));
    QTest::mouseClick(overlay->windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(contentClicks, 1); // the text takes no clicks

    // A file that can't be opened still gets a PDF view, with no pages, so the user has a close
    // button to leave it with.
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/brochure.pdf"));
    interface.setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, missing));
    settle();
    ASSERT_TRUE(document.pdfView());
    EXPECT_EQ(document.geometry(), overlay->rect());
    EXPECT_EQ(document.pdfView()->geometry(), document.rect());
    EXPECT_EQ(document.pdfView()->pageCount(), 0);

    QTest::mouseClick(document.closeButton(), Qt::LeftButton, {}, document.closeButton()->rect().center());
    // The close button clears the interface at once; the view itself goes when the overlay catches
    // up after the settle.
    EXPECT_FALSE(interface.overlayView());
    settle();
    EXPECT_FALSE(document.pdfView());

    interface.setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, missing));
    settle();
    QApplication::setActiveWindow(overlay.get());
    QTest::keyClick(document.pdfView(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !interface.overlayView(); }, 2000));

    // An overlay view that isn't an OverlayViewMode matches neither kind, so the document layer
    // shows nothing for it.
    struct Foreign : OverlayViewRepresentable {};
    interface.setOverlayView(std::make_shared<Foreign>());
    settle();
    EXPECT_FALSE(document.pdfView());
    EXPECT_FALSE(document.webText());
}

TEST_F(OrvMainTest, ADocumentHidesTheLayersBeneathFromPainting)
{
    // Layers under a document keep animating; covered, they must not take the main thread with paints.
    overlay->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay.get()));
    PaintWatch beneath(*content);
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/brochure.pdf"));
    interface.setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, missing));
    DocumentOverlay &document = overlay->documentOverlay();
    ASSERT_TRUE(waitFor([&] { return document.pdfView() != nullptr; }));
    PaintWatch shown(*document.pdfView());
    // Drops the paints from before the document covered the content; only those after this point
    // matter.
    beneath.count = 0;
    content->update();
    document.pdfView()->update();
    // The content's update was requested first, so once the PDF view has painted, the content has
    // had its chance too. That makes a count of 0 meaningful without a fixed wait.
    ASSERT_TRUE(waitFor([&] { return shown.count > 0; }));
    EXPECT_EQ(beneath.count, 0);

    interface.setOverlayView(nullptr);
    ASSERT_TRUE(waitFor([&] { return !document.pdfView(); }));
    content->update();
    // Uncovered, the content must paint again, which also proves that the watch was able to count
    // its paints.
    EXPECT_TRUE(waitFor([&] { return beneath.count > 0; }));
}

namespace {

// A form whose height depends on its width (a wrapped message), with a field and two buttons.
QWidget *wrappingForm()
{
    // Has no parent; the SheetDialog it is passed to takes it in as its content. The wrapped label
    // gives the form a height that depends on its width, so a sheet sized by the size hint alone
    // could cut lines off.
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *message = new QLabel(QStringLiteral("Every line of this message must show: it wraps at the width the sheet "
                                              "gives it, and the sheet must then be as tall as the lines need."));
    message->setWordWrap(true);
    column->addWidget(message);
    column->addWidget(new QLineEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel")));
    buttons->addWidget(new QPushButton(QStringLiteral("Confirm")));
    column->addLayout(buttons);
    return form;
}

// A window-sized host with a button and a field beneath the sheet, and a shortcut of its own.
struct SheetHost : QWidget {
    // The order matters: the window must be shown and active before the field can really hold the
    // focus, which the tests then expect to get back. The child widgets already exist here because
    // member initialisers run before the constructor body.
    SheetHost()
    {
        resize(1280, 800);
        beneath->setGeometry(0, 0, 200, 40);
        field->setGeometry(0, 760, 200, 40);
        connect(beneath, &QPushButton::clicked, [this] { ++clicks; });
        // The shortcut has Qt's default window context. A sheet is a child in that same window, so
        // it must hold the shortcut back itself; Qt would otherwise still trigger it.
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this), &QShortcut::activated,
                [this] { ++shortcuts; });
        show();
        // An EXPECT because the ASSERT macros return from the function, which gtest doesn't allow
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        QApplication::setActiveWindow(this);
        field->setFocus();
    }

    QPushButton *beneath = new QPushButton(QStringLiteral("Beneath"), this);
    QLineEdit *field = new QLineEdit(this);
    int clicks = 0;
    int shortcuts = 0;
};

// False for null and for the sheet itself, since a widget isn't its own ancestor. A caller that
// also accepts focus on the sheet has to test for that separately.
bool inside(const QWidget &sheet, const QWidget *widget)
{
    return widget && sheet.isAncestorOf(widget);
}

} // namespace

TEST(SheetDialog, CoversItsHostWithTheCardAsLargeAsItsContentAsks)
{
    SheetHost host;
    auto *sheet = new SheetDialog(wrappingForm(), true, &host);
    sheet->show();
    QTest::qWait(20);
    EXPECT_EQ(sheet->geometry(), host.rect());
    // The point is in the corner, outside the centred card and over the host's button, so the
    // sheet itself must be the topmost widget there.
    EXPECT_EQ(host.childAt(QPoint(10, 10)), sheet) << "over what was shown before";
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(host.clicks, 0) << "the scrim takes the clicks beside the card";

    // Reads the sizes anew on each call, so the same rules can be checked after the content has
    // grown. The content gets its preferred width unless the card is narrower, and at least the
    // height its text needs at the width it was given.
    const auto covers = [&] {
        QWidget *content = sheet->content();
        EXPECT_TRUE(sheet->rect().contains(sheet->card()->geometry()));
        EXPECT_EQ(sheet->card()->geometry().center(), sheet->rect().center());
        EXPECT_GE(content->width(), std::min(content->sizeHint().width(), sheet->card()->width()));
        EXPECT_GE(content->height(), content->heightForWidth(content->width()));
        EXPECT_EQ(cutWidgets(*sheet->card()), std::vector<std::string>());
    };
    covers();
    const int before = sheet->card()->height();

    // The content grows: so does the card.
    for (int i = 0; i < 4; ++i)
        static_cast<QVBoxLayout *>(sheet->content()->layout())->addWidget(new QPushButton(QStringLiteral("More")));
    // Adding widgets only posts a layout request, so the card grows some time later in the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->card()->height() > before; }));
    covers();

    // The host shrinks: the sheet follows, the card stays within it.
    host.resize(500, 420);
    QTest::qWait(20);
    EXPECT_EQ(sheet->geometry(), host.rect());
    // Just containment is checked now: the content has four more buttons and may want more height
    // than the 420 the host has left.
    EXPECT_TRUE(sheet->rect().contains(sheet->card()->geometry()));
}

TEST(SheetDialog, HoldsTheKeyboardWhileShownAndGivesTheFocusBack)
{
    SheetHost host;
    ASSERT_TRUE(host.field->hasFocus());
    // A closed sheet deletes itself, and the QPointer turns null when it does, which the last
    // check waits for. A plain pointer would dangle.
    QPointer<SheetDialog> sheet = new SheetDialog(wrappingForm(), true, &host);
    QSignalSpy rejected(sheet.data(), &SheetDialog::rejected);
    QSignalSpy finished(sheet.data(), &SheetDialog::finished);
    sheet->show();
    QTest::qWait(20);
    EXPECT_TRUE(inside(*sheet, QApplication::focusWidget()) || QApplication::focusWidget() == sheet);

    // Tab goes round the sheet's own controls: the field and both buttons, never the host's.
    QSet<QWidget *> visited;
    // Seven steps take the focus round three controls more than twice, so it has to wrap at the
    // end of the sheet instead of moving on to the host. The set then holds exactly the three.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(inside(*sheet, QApplication::focusWidget())) << i;
        visited.insert(QApplication::focusWidget());
    }
    EXPECT_EQ(visited.size(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(inside(*sheet, QApplication::focusWidget()));

    // What the sheet covers takes no shortcut.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(host.shortcuts, 0);

    // Escape closes a dismissible sheet; the focus goes back to where it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // The focus is back as soon as the sheet closes, before the object is deleted. The shortcut
    // that was held back works again right after.
    EXPECT_TRUE(host.field->hasFocus());
    QTest::keyClick(host.field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(host.shortcuts, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet; })) << "a closed sheet deletes itself";
}

// Escape and reject() have no effect on such a sheet. closeSheet() ends it with finished but
// without rejected, so a listener can tell a dismissal by the user from a close by the program.
TEST(SheetDialog, OnlyTheProgramClosesASheetThatIsNotDismissible)
{
    SheetHost host;
    QPointer<SheetDialog> sheet = new SheetDialog(wrappingForm(), false, &host);
    QSignalSpy rejected(sheet.data(), &SheetDialog::rejected);
    QSignalSpy finished(sheet.data(), &SheetDialog::finished);
    sheet->show();
    QTest::qWait(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(finished.count(), 0);

    sheet->closeSheet();
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet; }));
}

TEST_F(OrvMainTest, ModalSheetShowsTheReportOrTheApplicationsContentAndClosingClearsIt)
{
    overlay->show();
    interface.setModal(std::make_shared<ReportRequest>());
    settle();
    ASSERT_TRUE(overlay->modalSheet());
    EXPECT_TRUE(overlay->modalSheet()->isVisible());
    EXPECT_EQ(sheetText(overlay->modalSheet()->content()), QStringLiteral("Report"));
    // Over the whole window, under the banner.
    EXPECT_EQ(overlay->modalSheet()->geometry(), overlay->rect());
    interface.setNotification(notification(Kind::error));
    settle();
    const auto children = overlay->children();
    EXPECT_GT(children.indexOf(overlay->bannerFrame()), children.indexOf(overlay->modalSheet()));
    EXPECT_GT(children.indexOf(overlay->modalSheet()), children.indexOf(&overlay->documentOverlay()));

    // Replaces one modal with another without a null in between; the sheet must show the new
    // content rather than keep the old.
    interface.setModal(std::make_shared<OtherModal>());
    settle();
    EXPECT_EQ(sheetText(overlay->modalSheet()->content()), QStringLiteral("App modal"));

    // Dismissing must write the cleared modal exactly once. If the overlay's own removal of the
    // sheet wrote it again, the history would grow by two.
    const std::size_t writes = interface.modalHistory().values.size();
    overlay->modalSheet()->reject(); // Escape
    EXPECT_FALSE(interface.modal());
    EXPECT_EQ(interface.modalHistory().values.size(), writes + 1);
    settle();
    EXPECT_FALSE(overlay->modalSheet());

    interface.setModal(std::make_shared<OtherModal>());
    settle();
    ASSERT_TRUE(overlay->modalSheet());
    // The other way to close: the program clears the modal and the sheet follows, without reject()
    // being called.
    interface.setModal(nullptr);
    settle();
    EXPECT_TRUE(waitFor([&] { return !overlay->modalSheet(); }, 1000));
}

// Terms come before privacy, so with neither accepted the answer is terms. Signed out there is
// nothing to accept and no document. The function is called on the class, so no overlay is needed.
TEST(OrvMainCompliance, SheetDocumentFollowsTheAcceptanceFlags)
{
    StandIns standIns;
    using C = OverlaySheets::Compliance;
    struct Case {
        bool signedIn, terms, privacy;
        std::optional<C> document;
    };
    const std::vector<Case> cases{
        {false, false, false, std::nullopt}, {true, false, false, C::terms},   {true, false, true, C::terms},
        {true, true, false, C::privacy},     {true, true, true, std::nullopt},
    };
    for (const Case &c : cases) {
        if (c.signedIn)
            standIns.signIn(c.terms, c.privacy);
        else
            standIns.signOut();
        EXPECT_EQ(OrvMain::complianceDocument(standIns.network), c.document) << c.signedIn << c.terms << c.privacy;
    }
}

TEST_F(OrvMainTest, AcceptanceSheetShowsTermsThenPrivacyThenCloses)
{
    // Signed in before the first show, so the sheet must also come up for a state that was there
    // before the window appeared.
    signIn(false, false);
    settle();
    overlay->show();
    ASSERT_TRUE(overlay->complianceSheet());
    EXPECT_EQ(sheetText(overlay->complianceSheet()->content()), QStringLiteral("Terms"));
    overlay->complianceSheet()->reject(); // no dismissal
    EXPECT_TRUE(overlay->complianceSheet()->isVisible());

    signIn(true, false);
    settle();
    EXPECT_EQ(sheetText(overlay->complianceSheet()->content()), QStringLiteral("Privacy"));

    signIn(true, true);
    EXPECT_TRUE(waitFor([&] { return !overlay->complianceSheet(); }, 1000));
    // The list holds each document once, in order, so neither the refused dismissal nor a refresh
    // built the same sheet again.
    EXPECT_EQ(sheets.built, (std::vector<OverlaySheets::Compliance>{OverlaySheets::Compliance::terms,
                                                                    OverlaySheets::Compliance::privacy}));
}

// The greeting is tied to being shown, not to construction: show, hide, show gives two. There is
// no wait, so it must be printed during show() itself.
TEST_F(OrvMainTest, GreetFlowStartsOnEveryAppearance)
{
    StdoutCapture output;
    const auto greetings = [&] { return QString::fromStdString(output.text()).count(QStringLiteral("Greetings\n")); };
    EXPECT_EQ(greetings(), 0);
    overlay->show();
    overlay->hide();
    overlay->show();
    EXPECT_EQ(greetings(), 2);
}
