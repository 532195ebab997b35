// Not a test: renders the search pane with hits, the map pane with thumbnail pins and an open card, and
// the standard-pin map with its callout, in the light and dark schemes, to PNG files for a person to
// look at. Tiles, hits and pictures come from the local test service.
#include "GalleryApp.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "features/discovery/GeoSearchResultView.h"
#include "features/discovery/GeoSearchResultsView.h"
#include "features/discovery/MainMenuMapsView.h"
#include "features/discovery/SearchAnnotationMap.h"
#include "features/discovery/SearchView.h"
#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/map/MapView.h"
#include "features/discovery/SearchResultView.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitButton.h"
#include "tests/support/EncodedImage.h"

#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// A warm interior-looking picture: a floor, a wall and a window of light.
std::string picturePNG(int hue)
{
    // Wall and floor, 110 and 50 high, cover the 160 rows between them, which is needed because a
    // new QImage starts with undefined pixels.
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, 110);
    wall.setColorAt(0, QColor::fromHsv(hue, 40, 240));
    wall.setColorAt(1, QColor::fromHsv(hue, 70, 200));
    p.fillRect(0, 0, 160, 110, wall);
    p.fillRect(0, 110, 160, 50, QColor::fromHsv((hue + 20) % 360, 120, 150));
    p.fillRect(56, 24, 48, 60, QColor(255, 250, 232));
    p.end();
    return encodedImage(image).toStdString();
}

// The texts are pasted into JSON without escaping, so they must not contain quotes or backslashes.
struct Place {
    const char *title;
    const char *business;
    double lat;
    double lon;
};

// The points lie within a quarter of a degree of 40.75, -111.9 in both directions, inside the
// region that main sets on the map. A place further out might get no pin, and the wait for the
// full number of pins would not be met.
const Place places[] = {
    {"Harbour Loft", "Halden & Roe", 40.77, -111.90},    {"Canyon House", "Ostrava Studio", 40.70, -111.80},
    {"Salt Flat Cabin", "Halden & Roe", 40.84, -112.02}, {"Aspen Retreat", "Morrow Build", 40.62, -111.98},
    {"Granary Flat", "Ostrava Studio", 40.74, -112.10},  {"Foothill Villa", "Morrow Build", 40.88, -111.78},
};

// Writes a search answer with the six places, one business and one user, eight hits in all. The
// same text answers the text search and the map search and is decoded directly for the last map,
// so a change here shows up in three pictures.
std::string hitsJson(const TestService &service)
{
    std::string out = "[";
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const Place &place = places[i];
        char id[40];
        // The fixed part has 24 characters and the padded index 12, so with the closing zero 37 of
        // the 40 bytes are used. Index 3 ends in 000000000003, which keeps the ids distinct.
        std::snprintf(id, sizeof id, "6B1D5A40-0000-4000-8000-%012zu", i);
        // A comma goes before each entry but the first. to_string writes six decimals, so the
        // first place reads 40.770000,-111.900000, and the picture number is the place's index.
        out += std::string(i ? "," : "") + R"({"showcase":{"id":")" + id + R"(","title":")" + place.title
               + R"(","coordinates":")" + std::to_string(place.lat) + "," + std::to_string(place.lon)
               + R"(","imageURLs":[")" + service.baseURL().toStdString() + "/pictures/" + std::to_string(i)
               + R"(.png"],"business":{"displayName":")" + place.business
               + R"("},"length":1,"depth":1,"height":1,"published":true,"modelURL":"m"}})";
    }
    out += R"(,{"business":{"displayName":"Halden & Roe","legalName":"Halden & Roe LLC","profilePicURL":")"
           + service.baseURL().toStdString() + R"(/pictures/7.png"}})";
    // This hit has no picture address, in contrast to the ones before it.
    out += R"(,{"user":{"username":"ingrid","firstName":"Ingrid","lastName":"Dahl"}})";
    return out + "]";
}

void save(QWidget &widget, const QDir &folder, const QString &name)
{
    // Work queued for the main thread is run first, so that the grab includes its effect.
    drainMainThread();
    widget.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

// A window-coloured backdrop for the translucent panels.
QWidget *backdrop(QSize size)
{
    // Has no parent, so the caller owns it; main keeps it in a unique_ptr, and the panel placed on
    // it is deleted along with it. The colour is resolved once, at this call, so the scheme must
    // be set beforehand.
    auto *back = new QWidget;
    back->setAutoFillBackground(true);
    QPalette palette = back->palette();
    palette.setColor(QPalette::Window, app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
    back->setPalette(palette);
    back->resize(size);
    return back;
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp gallery(argc, argv);
    TestService service;
    // Centred on the same point as the map region and the map search route below; the three belong
    // together.
    serveTilesAround(service, {40.75, -111.9}, 0, 13, 5);
    // The numbers 0 to 5 serve the places and 7 the business, as written in hitsJson. The largest
    // hue is 280, so the floor's 300 does not wrap.
    for (int i = 0; i < 8; ++i) {
        TestService::Reply picture;
        picture.body = picturePNG(i * 40);
        picture.headers.emplace("Content-Type", "image/png");
        service.on("GET", "/pictures/" + std::to_string(i) + ".png", picture);
    }
    const std::string found = hitsJson(service);
    // The end of the path is the text typed into the search field below, so the two must stay the
    // same.
    service.on("GET", "/search/lo", TestService::Reply::json(found));
    service.on("GET", "/geo/search/40.75,-111.9", TestService::Reply::json(found));

    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // Written before Network is built from this store, so its requests go to the local service
    // from the start.
    settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
    MemorySecretStore secrets;
    Network network(settings, nullptr, &secrets);
    // The factory returns null, so no position source is made and the pictures do not depend on
    // where the machine is.
    network.setPositionSourceFactory([](QObject *) { return nullptr; });
    const geo::MapSettings mapSettings = testMapSettings(service);

    for (const auto &[scheme, name] :
         {std::pair{ColorSchemeSetting::light, "light"}, std::pair{ColorSchemeSetting::dark, "dark"}}) {
        // Comes before the backdrops are built, as they read the scheme just once.
        ColorSchemeProvider::shared().setSetting(scheme);
        const QString suffix = QStringLiteral("-") + QLatin1String(name);

        {
            std::unique_ptr<QWidget> back(backdrop({480, 560}));
            auto *search = new SearchView(network, back.get());
            search->setGeometry(60, 8, SearchView::maximumWidth, SearchView::maximumHeight);
            back->show();
            search->field()->setText(QStringLiteral("lo"));
            // Eight rows are the six places, the business and the user from hitsJson. A hit added
            // there changes this number.
            waitFor([&] { return search->rows().size() == 8; });
            // Rows without a thumbnail count as ready; the others must have their image, or the
            // picture would show gaps.
            waitFor([&] {
                for (KitButton *row : search->rows()) {
                    const auto *thumbnail = row->findChild<SearchResultView *>()->thumbnail();
                    if (thumbnail && !thumbnail->hasImage())
                        return false;
                }
                return true;
            });
            // The pane began at its maximum size; now that the rows are in, it is fitted to them.
            search->resize(search->sizeHint());
            save(*back, gallery.folder(), QStringLiteral("search-pane") + suffix);
        }
        {
            // Declared before the backdrop so that it outlives the pane, which holds on to it for
            // its delayed search.
            ManualScheduler clock;
            std::unique_ptr<QWidget> back(backdrop({1000, 700}));
            auto *pane = new MainMenuMapsView(new GeoSearchResultsView(network, std::nullopt, mapSettings, clock),
                                              back.get());
            pane->setGeometry(back->rect().adjusted(8, 8, -8, -8));
            back->show();
            // The new region starts the settle delay, so it has to come before the clock is moved.
            // Advancing by exactly that delay sets off the search without real waiting.
            pane->search().setRegion({{40.75, -111.9}, {0.5, 0.5}});
            clock.advance(GeoSearchResultsView::settleDelay);
            // The number of pins is awaited first, because the next wait reaches them by index.
            waitFor([&] { return pane->search().pinCount() == std::size(places); });
            waitFor([&] {
                for (std::size_t i = 0; i < std::size(places); ++i)
                    if (!pane->search().pinAt(i)->hasPicture())
                        return false;
                return true;
            });
            waitFor([] { return false; }, 2000); // the tiles
            // Opens a card by a real click on the pin's thumbnail. It comes after the waits, when
            // the pins and their pictures are in place.
            QTest::mouseClick(pane->search().pinAt(0)->thumbnailButton(), Qt::LeftButton);
            save(*back, gallery.folder(), QStringLiteral("map-pane") + suffix);
        }
        {
            std::unique_ptr<QWidget> back(backdrop({800, 560}));
            auto *host = new SearchAnnotationMap(network, mapSettings, back.get());
            host->setGeometry(back->rect());
            back->show();
            // Gives the hits to the map directly, with no search involved.
            host->setAnnotations(SearchAnnotation::of(json_coding::decode<std::vector<SearchResult>>(found)));
            waitFor([] { return false; }, 2000); // the tiles
            // front needs at least one pin, which the annotations set above provide.
            host->map().selectPin(host->map().pinIds().front());
            save(*back, gallery.folder(), QStringLiteral("pin-host") + suffix);
        }
    }
    return 0;
}
