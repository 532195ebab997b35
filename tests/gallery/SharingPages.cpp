/*
 * Draws five pages to image files, with a local TestService answering for map tiles, place search,
 * web page and picture. sharingPages() registers the replies first and then builds one view after
 * another against a shared Engine, waiting for each view's content before taking the picture. Most
 * pages are grabbed from the widget, while the browser is read from the screen and context menus
 * are painted onto the finished image. The colour scheme has to be in force before the call,
 * because showPage() reads it from the shared provider.
 */
#include "tests/gallery/SharingPages.h"

#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GalleryPage.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include "session/Engine.h"
#include "platform/map/MapView.h"
#include "platform/map/WebMercator.h"
#include "widgets/MarkdownView.h"
#include "widgets/QRView.h"
#include "widgets/SelectLocationView.h"
#include "widgets/ShareImageView.h"
#include "widgets/web/PelmoxSafariView.h"
#include "widgets/web/WebViewStore.h"
#include "tests/support/EncodedImage.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cmath>

namespace {

namespace wm = geo::web_mercator;

// Centre of the served tiles and start of the picker; the first search result below has the same
// coordinates, so it falls inside the tiles.
const geo::Coordinate harbour{53.5446, 9.9661};

// The three results differ in how much address they carry: a full one, one without a house number
// and one with no address at all. Latitude and longitude are strings, not numbers.
const char *places = R"([
  {"lat": "53.5446", "lon": "9.9661", "name": "Harbour Loft",
   "address": {"house_number": "12", "road": "Am Sandtorkai", "city": "Hamburg", "state": "Hamburg"}},
  {"lat": "53.5511", "lon": "9.9937", "name": "Town Hall Studio",
   "address": {"road": "Rathausmarkt", "city": "Hamburg", "state": "Hamburg"}},
  {"lat": "53.5410", "lon": "9.9840", "name": "Elbe Pier"}
])";

// Puts two heading levels, strong text, a list, a quote, a link and inline code on one page.
const char *markdownText = R"(# Harbour Loft

A two-floor loft over the water, **three rooms**, a roof terrace and a view of the cranes.

## What is included

- Kitchen with an island and oak fronts
- Two bathrooms, one with a walk-in shower
- Storage room in the basement

> Viewings on weekdays from 9 to 17.

Read the [floor plan](https://pelmox.test/loft/plan) or write to `desk@pelmox.test`.
)";

// The html delimiter is needed because the gradients contain a closing parenthesis followed by a
// quote, which would end a plain raw string. The browser step waits for this exact title, so
// change both together.
const char *loftPage = R"html(<html><head><title>Harbour Loft</title></head>
<body style="font-family: sans-serif; margin: 0; padding: 48px 40px; background: #f4efe6; color: #2b2b2b">
<h1 style="font-weight: 300">Harbour Loft</h1>
<p>Two floors over the water, three rooms, a roof terrace.</p>
<div style="display: flex; gap: 16px">
<div style="flex: 1; height: 220px; border-radius: 12px; background: linear-gradient(135deg, #a3c4dc, #4b7ea8)"></div>
<div style="flex: 1; height: 220px; border-radius: 12px; background: linear-gradient(135deg, #e8c9a0, #b07a45)"></div>
</div>
<p><a href="plan.html">Floor plan</a></p></body></html>)html";

// Paints a sky with two buildings and returns the encoded bytes, used as the body of the picture
// reply.
std::string picturePNG()
{
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(120, 170, 215));
    sky.setColorAt(1, QColor(236, 214, 180));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(70, 80, 95));
    painter.setPen(Qt::NoPen);
    painter.drawRect(80, 180, 200, 240);
    painter.drawRect(300, 120, 160, 300);
    painter.setBrush(QColor(250, 220, 140));
    // Five rows (y from 200 to 360) of four windows (x from 100 to 250). The last one ends at 274
    // by 380, inside the left building, which spans 80 to 280 and 180 to 420.
    for (int y = 200; y < 400; y += 40)
        for (int x = 100; x < 260; x += 50)
            painter.drawRect(x, y, 24, 20);
    painter.end();
    return encodedImage(image).toStdString();
}

// Tiles of zoom z around a coordinate, enough for a view of a few hundred pixels.
void serveTilesAround(TestService &service, const geo::Coordinate &center, int z)
{
    // Projected pixels divided by the tile size give the tile's column and row. At zoom 15 the
    // harbour's longitude gives (9.9661 + 180) / 360 * 32768, about 17291.1, so column 17291.
    const QPointF world = wm::project(center, z);
    const int cx = int(world.x() / wm::tileSize);
    const int cy = int(world.y() / wm::tileSize);
    // Serves 7 by 7 = 49 tiles, for the harbour columns 17288 to 17294. Indices are not clamped,
    // so the centre has to lie at least three tiles from the edge of the zoom's grid.
    for (int x = cx - 3; x <= cx + 3; ++x) {
        for (int y = cy - 3; y <= cy + 3; ++y) {
            TestService::Reply reply;
            reply.body = tilePNG({z, x, y});
            reply.headers.emplace("Content-Type", "image/png");
            service.on("GET", tilePath({z, x, y}), reply);
        }
    }
}

// The widget's window as the screen shows it (web pages draw through OpenGL, which grab() misses).
QImage shoot(QWidget &widget)
{
    // Gives the page time to reach the screen, since the next line reads what is displayed there.
    QTest::qWait(300);
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

// The menu drawn over image at point, as a secondary click shows it.
QImage withMenu(QImage image, QMenu *menu, QPoint point)
{
    // The menu is never opened, so it has to be given its size here before it is grabbed. An open
    // menu would be a window of its own and would be missing from a grab of the frame.
    menu->adjustSize();
    menu->ensurePolished();
    QPainter painter(&image);
    painter.drawPixmap(point, menu->grab());
    painter.end();
    // Takes ownership of the menu, so callers must not use it afterwards. Deleting it also
    // detaches it from the frame it was created with, which therefore does not delete it again.
    delete menu;
    return image;
}

void showPage(QWidget &widget, QSize size)
{
    // The page colours, and text in the scheme's colour as the application's window gives it.
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // Comes before the Text role is set, so that the palette read next already holds the page
    // colours and keeps them.
    colourPage(widget, scheme);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, textColor(scheme));
    widget.setPalette(palette);
    widget.resize(size);
    widget.show();
    require(QTest::qWaitForWindowExposed(&widget), "showing the window");
}

} // namespace

// The service and the engine are declared ahead of the blocks, so they outlive every view that
// uses them.
void sharingPages(const QDir &dir, const QString &suffix)
{
    TestService service;
    serveTilesAround(service, harbour, 15);
    service.on("GET", "/geocoder/search", TestService::Reply::json(places));
    TestService::Reply page = TestService::Reply::json(loftPage);
    // Assigning the headers replaces the ones json() made; with a JSON type the browser would not
    // render the body as a page.
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    service.on("GET", "/loft.html", page);
    TestService::Reply picture;
    picture.body = picturePNG();
    picture.headers.emplace("Content-Type", "image/png");
    service.on("GET", "/loft.png", picture);
    Engine engine(nullptr);

    {
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *picker = new SelectLocationView(harbour, {}, engine, testMapSettings(service));
        layout->addWidget(picker);
        showPage(frame, {720, 540});
        picker->searchField()->setText(QStringLiteral("loft hamburg"));
        // Return starts the search. The result list stays null until there is an answer, which is
        // what the next line waits for.
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        require(QTest::qWaitFor([&] { return picker->resultList() != nullptr; }, 10000), "the place search");
        QTest::qWait(1500); // tiles
        frame.grab().save(dir.filePath(QStringLiteral("picker") + suffix));
    }
    {
        MarkdownView markdown(QString::fromUtf8(markdownText), engine);
        showPage(markdown, {900, 640});
        markdown.grab().save(dir.filePath(QStringLiteral("markdown") + suffix));
    }
    {
        PelmoxSafariView browser(service.url(QStringLiteral("/loft.html")), engine);
        browser.resize(900, 600);
        browser.show();
        require(QTest::qWaitForWindowExposed(&browser), "showing the window");
        // The title matches only once the service's own page has loaded; an error page keeps the
        // wait going until it times out.
        const auto titled = [&] { return browser.store().webView()->title() == QStringLiteral("Harbour Loft"); };
        require(QTest::qWaitFor(titled, 60000), "loading the web page");
        QTest::qWait(1000); // the page's first paint
        shoot(browser).save(dir.filePath(QStringLiteral("browser") + suffix));
    }
    {
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *image = new ShareImageView(service.url(QStringLiteral("/loft.png")), engine);
        layout->addWidget(image);
        showPage(frame, {640, 480});
        // Without this wait the picture and its menu could be taken from a view that is still
        // empty.
        require(QTest::qWaitFor([&] { return !image->image().isNull(); }, 10000), "loading the image");
        QTest::qWait(100);
        withMenu(frame.grab().toImage(), image->createContextMenu(&frame), QPoint(380, 260))
            .save(dir.filePath(QStringLiteral("share-image") + suffix));
    }
    {
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *qr = new QRView(QStringLiteral("https://pelmox.test/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301"),
                              engine);
        layout->addWidget(qr);
        showPage(frame, {480, 420});
        withMenu(frame.grab().toImage(), qr->createContextMenu(&frame), QPoint(250, 230))
            .save(dir.filePath(QStringLiteral("qr") + suffix));
    }
}
