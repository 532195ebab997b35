// Renders the overlay shell (banner, toast, document overlay, skeletons, everything at once) in the
// light and the dark scheme to PNG files in the folder given as the first argument, for a person to
// look at.
#include "tests/widgets/overlay/OverlayFixtures.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/ui-kit/PdfFixture.h"

#include "service/NetworkLoader.h"
#include "widgets/loading/LoaderView.h"
#include "widgets/loading/OptionalView.h"
#include "widgets/overlay/OrvMain.h"
#include "ui-kit/Palette.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/Typography.h"
#include "ui-kit/AppPalette.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Resolves both colours for the scheme passed in rather than the one in force, so it gives the
// right page colours even before useColorScheme() has run, as happens when Scene builds its page.
void paintPage(QWidget &widget, ColorScheme scheme)
{
    // A child widget paints no background of its own unless this is set, so the Window colour
    // below would not show.
    widget.setAutoFillBackground(true);
    // The palette is a copy: change the two roles, then set it back, and the other roles keep
    // their values.
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, app_palette::bgOff().resolved(scheme));
    pal.setColor(QPalette::WindowText, app_palette::hierarchyHigh().resolved(scheme));
    widget.setPalette(pal);
}

// A page of cards standing in for the application's content.
QWidget *card(const QString &title)
{
    // Returned without a parent, so whoever puts it in a layout takes ownership. OptionalView also
    // takes this function as its builder, so the signature has to fit both uses.
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    auto *picture = new QLabel;
    QPixmap pixmap(220, 120);
    pixmap.fill(palette::dreamTeal());
    picture->setPixmap(pixmap);
    layout->addWidget(picture);
    auto *name = new QLabel(title);
    name->setFont(
        typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::semibold, KerningLevel::narrow));
    layout->addWidget(name);
    auto *details = new QLabel(QStringLiteral("Four rooms, a terrace and a view over the harbour; open on Sundays."));
    details->setWordWrap(true);
    layout->addWidget(details);
    return widget;
}

// The page comes back without a parent and goes straight into the OrvMain constructor.
QWidget *contentPage(ColorScheme scheme)
{
    auto *page = new QWidget;
    paintPage(*page, scheme);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(40, 120, 40, 40);
    grid->setSpacing(32);
    const QStringList titles{"Harbour Loft", "Atrium House", "Garden Flat", "North Studio", "Mill Yard", "Roof Deck"};
    // Fills the grid row by row, three cards to a row: index 4, "Mill Yard", lands in row 4 / 3 =
    // 1, column 4 % 3 = 1.
    for (int i = 0; i < titles.size(); ++i)
        grid->addWidget(card(titles[i]), i / 3, i % 3);
    return page;
}

// Shows the window, lets the event loop run for 120 ms so that layout and painting take place,
// then grabs the widget. No format is given, so Qt takes it from the extension at the end of path,
// which the scheme suffix has to supply.
void save(QWidget &window, const QString &path)
{
    window.show();
    QTest::qWait(120);
    window.grab().save(path);
}

// The base class is built before the members, so its network and interface exist by the time
// overlay takes them. sheets has to stay declared above overlay for the same reason: it is built
// first and destroyed last.
struct Scene : StandIns {
    explicit Scene(ColorScheme scheme) : overlay(contentPage(scheme), network, interface, sheets)
    {
        useColorScheme(scheme);
        overlay.resize(1000, 700);
    }
    TestSheets sheets;
    OrvMain overlay;
};

// Shared by the banner scene and the scene with everything at once, so both pictures show the same
// notification.
NotificationItem errorItem()
{
    return {QStringLiteral("Networking Error"),
            QStringLiteral("The service did not answer in time. Check the connection and try again."),
            QStringLiteral("exclamationmark.triangle.fill"),
            QColor(Qt::yellow),
            NotificationItem::NotificationType::error,
            {}};
}

// A toast with a text field. Its callbacks do nothing, since the scene is only drawn and nobody
// presses a button.
ToastType renameToast()
{
    return ToastType::text(ToastItem{QStringLiteral("Rename Project"), QStringLiteral("Project name"),
                                     QStringLiteral("pencil.circle.fill"), [] {}, [] {}},
                           [](const QString &) {});
}

} // namespace

// Each picture gets a block of its own, so the state set on one Scene is gone before the next one
// is built.
int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const QDir &dir = app.folder();
    // Has to outlive the loop: the PDF scene opens the file once per scheme, and the folder is
    // removed with this object.
    QTemporaryDir temp;
    const QString pdfPath = temp.filePath(QStringLiteral("brochure.pdf"));
    {
        // The inner block closes the file, and so flushes it, before a scene opens it by path.
        QFile file(pdfPath);
        file.open(QIODevice::WriteOnly);
        file.write(makePdf(3));
    }

    for (ColorScheme scheme : galleryColorSchemes) {
        const QString suffix = schemeSuffix(scheme);
        {
            Scene s(scheme);
            // The state goes into the interface first and refresh() follows; the other scenes keep
            // this order too.
            s.interface.setNotification(errorItem());
            s.interface.setEdgeColor(palette::dreamRed());
            s.overlay.refresh();
            save(s.overlay, dir.filePath(QStringLiteral("overlay-banner") + suffix));
        }
        {
            Scene s(scheme);
            s.interface.setToast(renameToast());
            s.overlay.refresh();
            save(s.overlay, dir.filePath(QStringLiteral("overlay-toast") + suffix));
            // Reuses the scene: the informational toast replaces the text toast, and a second
            // refresh() comes before the second picture.
            s.interface.setToast(
                ToastType::toast(ToastItem{QStringLiteral("Cleared Cache"),
                                           QStringLiteral("You will have to re-download any model previously cached."),
                                           QStringLiteral("checkmark.circle"),
                                           {},
                                           {}}));
            s.overlay.refresh();
            save(s.overlay, dir.filePath(QStringLiteral("overlay-toast-info") + suffix));
        }
        {
            Scene s(scheme);
            s.interface.setOverlayView(
                std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, QUrl::fromLocalFile(pdfPath)));
            s.overlay.refresh();
            save(s.overlay, dir.filePath(QStringLiteral("overlay-pdf") + suffix));
        }
        {
            // Banner, toast, edge colour and loading indicator are set together before a single
            // refresh(), to show how they share the window.
            Scene s(scheme);
            s.interface.setNotification(errorItem());
            s.interface.setToast(renameToast());
            s.interface.setEdgeColor(palette::dreamRed());
            s.interface.setLoadIndefinite(true);
            s.overlay.refresh();
            save(s.overlay, dir.filePath(QStringLiteral("overlay-all") + suffix));
        }
        {
            // The skeleton needs no overlay, so a bare page on the stack takes the place of a
            // Scene. The page owns the two views through its layout and deletes them at the end of
            // the block.
            QWidget page;
            paintPage(page, scheme);
            auto *layout = new QHBoxLayout(&page);
            layout->setContentsMargins(32, 32, 32, 32);
            layout->setSpacing(32);
            // nullopt means there is no value yet, which gives the skeleton. The view beside it
            // has the same sample text and builder plus a real value, so the placeholder can be
            // compared with the loaded card.
            auto *skeleton = new OptionalView<QString>(QStringLiteral("Sample Showcase"), std::nullopt, card);
            layout->addWidget(skeleton);
            auto *loaded = new OptionalView<QString>(QStringLiteral("Sample Showcase"), QStringLiteral("Harbour Loft"),
                                                     card);
            layout->addWidget(loaded);
            page.resize(800, 330);
            save(page, dir.filePath(QStringLiteral("skeleton") + suffix));
        }
    }
    return 0;
}
