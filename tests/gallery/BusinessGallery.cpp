// Not a test: renders the business page, the dashboard, both business forms and user profiles (own, another
// user's, a blocked user's) in the main window, in the light and dark schemes, to PNG files for a person to
// look at. Pictures and map tiles come from the local test service.
#include "GalleryApp.h"
#include "GallerySchemes.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include "session/Constants.h"
#include "app/PelmoxMultiplatformApp.h"
#include "app/MainWindow.h"
#include "features/business/CreateBusinessView.h"
#include "foundation/SettingsStore.h"
#include "tests/support/EncodedImage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The map tiles are served around this point. The geocoder route in main spells the same
// coordinates out as text, so the two have to be changed together.
constexpr geo::Coordinate studio{40.7637, -111.9015};

// A warm picture: a wall, a floor and a window of light; or a round portrait-like blob.
std::string picturePNG(int hue, bool portrait)
{
    // A new QImage holds undefined pixels. The wall covers rows 0 to 219 and the floor 220 to 319,
    // so together they paint the whole picture; a change of one height needs the other to follow.
    QImage image(320, 320, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 220);
    wall.setColorAt(0, QColor::fromHsv(hue, 40, 240));
    wall.setColorAt(1, QColor::fromHsv(hue, 80, 190));
    p.fillRect(0, 0, 320, 220, wall);
    // QColor takes hues from 0 to 359, hence the remainder. The largest hue passed in is 220: the
    // floor gets 240, and the portrait below gets 400 % 360 = 40.
    p.fillRect(0, 220, 320, 100, QColor::fromHsv((hue + 20) % 360, 120, 140));
    if (portrait) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 120));
        // The head spans y 60 to 200. The ellipse after it is centred at y 330, below the lower
        // edge, so just its top from y 220 shows, as shoulders.
        p.drawEllipse(QPointF(160, 130), 60, 70);
        p.drawEllipse(QPointF(160, 330), 130, 110);
    } else {
        p.fillRect(110, 50, 100, 120, QColor(255, 250, 232));
    }
    // Painting has to be finished before the image is encoded, and the painter would otherwise
    // live until the function returns.
    p.end();
    return encodedImage(image).toStdString();
}

// Registers a picture under a path and returns the full address of that same path, so a record and
// its route cannot drift apart. The name goes into the path unescaped and has to be unique, or two
// records would share one route.
std::string servePicture(TestService &service, const std::string &name, int hue, bool portrait)
{
    TestService::Reply picture;
    picture.body = picturePNG(hue, portrait);
    picture.headers.emplace("Content-Type", "image/png");
    service.on("GET", "/pictures/" + name + ".png", picture);
    return service.baseURL().toStdString() + "/pictures/" + name + ".png";
}

// One set of linked records: own is made from the first team member of the business and other from
// the second, so the pages agree on names and pictures.
struct Records {
    Business::Personal business;
    User::Personal own;
    User::Global other;
};

// Works from the inside out. The micro part of the business, logo included, must be complete
// first, because the team members and showcases take copies of it and would miss later changes.
// The two users are then put together from the finished team and showcases.
Records records(TestService &service)
{
    Records r;
    r.business.micro = Constants::sampleBusiness();
    r.business.micro.profilePicURL = servePicture(service, "logo", 30, false);
    r.business.totalBytesUsed = 120'040'302;
    // A row holds username, first name and last name. The rows pair up by index with the roles
    // below, and the loop runs over four, so a new person needs a row, a role and a new loop
    // bound.
    const char *names[][3] = {{"ingrid.halden", "Ingrid", "Halden"},
                              {"tomas.roe", "Tomas", "Roe"},
                              {"mila.berg", "Mila", "Berg"},
                              {"arne.vik", "Arne", "Vik"}};
    const TeamRole roles[] = {TeamRole::owner, TeamRole::principal, TeamRole::interiorDesigner, TeamRole::drafter};
    for (int i = 0; i < 4; ++i) {
        // Starts from the sample so that fields not set here still have values. The new random id
        // keeps the four members from counting as the same user.
        BusinessTeamMember::Global member = Constants::sampleTeamMember();
        member.business = r.business.micro;
        member.user.id = Uuid::random();
        member.user.username = names[i][0];
        member.user.firstName = names[i][1];
        member.user.lastName = names[i][2];
        // Hues 100, 140, 180 and 220, so that the portraits can be told apart.
        member.user.profilePicURL = servePicture(service, names[i][0], 40 * i + 100, true);
        member.role = roles[i];
        r.business.team.push_back({member});
    }
    const std::optional<Showcase::Global> sample = Constants::sampleShowcase();
    const char *titles[] = {"Harbour Loft", "Canyon House", "Granary Flat", "Foothill Villa", "Salt Flat Cabin"};
    // showcases is optional, so an empty list has to be created before anything can be added.
    r.business.showcases.emplace();
    for (int i = 0; i < 5; ++i) {
        Showcase::Global showcase = sample.value_or(Showcase::Global{});
        showcase.micro.id = Uuid::random();
        showcase.micro.title = titles[i];
        showcase.micro.business = r.business.micro;
        showcase.micro.featuredImageURL = servePicture(service, "showcase" + std::to_string(i), 25 * i, false);
        // One day apart, newest first: the first showcase is dated 1760000000 and the fifth four
        // days earlier, at 1759654400.
        showcase.micro.editedDate = Timestamp::fromUnixSeconds(1.76e9 - i * 86400.0);
        r.business.showcases->push_back(showcase);
    }

    User::Micro me = r.business.team.front().global.user;
    me.websiteURL = "https://haldenroe.studio/team/ingrid";
    // Clears the picture in this copy alone, so the own profile is drawn without one while the
    // team entry keeps its portrait.
    me.profilePicURL.reset();
    std::vector<Showcase::Micro> saved;
    for (int i = 0; i < 3; ++i)
        saved.push_back((*r.business.showcases)[std::size_t(i)].micro);
    r.own = User::Personal::make(me, "ingrid@example.com", "tok", std::nullopt, std::nullopt, std::nullopt, saved, true,
                                 true);
    r.own.global.businessTeams = std::vector{r.business.team.front().global};

    r.other.micro = r.business.team[1].global.user;
    r.other.micro.websiteURL = "https://tomasroe.example";
    r.other.businessTeams = std::vector{r.business.team[1].global};
    // The fourth and fifth showcases; the own user has the first three, so the two profiles show
    // different saved lists.
    r.other.savedShowcases = std::vector{(*r.business.showcases)[3].micro, (*r.business.showcases)[4].micro};
    return r;
}

// Wraps a finished value in the loader type that the pages expect. The value is taken by copy and
// moved in, so the records stay as they were for the next scheme.
template <class T>
engine::Loader<T> holding(T value)
{
    return std::make_shared<NetworkLoader<T>>(std::move(value));
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp gallery(argc, argv);
    TestService service;
    serveTilesAround(service, studio, 0, 16, 3);
    // An empty result list, so looking up places around the studio gets a valid answer with no
    // hits.
    service.on("GET", "/geo/search/40.7637,-111.9015", TestService::Reply::json("[]"));
    QTemporaryDir dir;
    // Sends disk caches to the temporary folder, so pictures from an earlier run are not picked
    // up. It has to be set before the app first asks for its cache folder.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
    // The map addresses go into the shared store, while the service address above goes into the
    // store handed to the app. Both must be written before the window is built.
    SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                     testMapSettings(service).tileURLTemplate.toStdString());
    SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::geocoderURLKey),
                                     testMapSettings(service).geocoderURL.toStdString());
    MemorySecretStore secrets;
    const Records r = records(service);

    for (const ColorScheme scheme : galleryColorSchemes) {
        useColorScheme(scheme);
        PelmoxMultiplatformApp app(settings, nullptr, &secrets);
        app.network().setUser(r.own);
        MainWindow window(app);
        window.resize(1280, 900);
        window.show();
        require(QTest::qWaitForWindowExposed(&window), "showing the window");
        // Pushes a page over the earlier ones, waits and grabs the window. No file ending is added
        // here, so schemeSuffix has to supply it along with the scheme.
        auto shot = [&](engine::NavigationViewMode::Page page, const char *name) {
            app.engine().pushPage(engine::NavigationViewMode(std::move(page)));
            QTest::qWait(1500); // pictures and tiles
            window.grab().save(gallery.folder().filePath(
                QStringLiteral("business-%1%2").arg(QLatin1String(name), schemeSuffix(scheme))));
        };
        using Page = engine::NavigationViewMode;
        Business::Global global = r.business.global();
        shot(Page::BusinessView{holding(global)}, "page");
        shot(Page::BusinessViewPersonal{holding(r.business)}, "dashboard");
        shot(Page::BusinessCreate{}, "create");
        // The rest of the form: its editors and the submit button.
        if (auto *form = window.findChild<CreateBusinessView *>()) {
            QScrollBar *bar = form->findChild<QScrollArea *>()->verticalScrollBar();
            bar->setValue(bar->maximum());
            QTest::qWait(300);
            window.grab().save(gallery.folder().filePath(QStringLiteral("business-create-end") + schemeSuffix(scheme)));
        }
        shot(Page::BusinessEdit{holding(r.business)}, "edit");
        // The own profile is read back from the network object, so the page gets the user as
        // setUser stored it.
        shot(Page::UserViewPersonal{*app.network().personal()}, "profile-own");
        shot(Page::UserView{holding(r.other)}, "profile-other");
        // A copy differing just in the relationship, so this picture can be compared directly with
        // the one before it.
        User::Global blocked = r.other;
        blocked.relationship = RelationshipStatus::blocked;
        shot(Page::UserView{holding(blocked)}, "profile-blocked");
    }
    return 0;
}
