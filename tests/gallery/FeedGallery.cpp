// Renders the home feed in preview mode (the sample feed with its generated pictures) to PNG files in
// the folder given as the first argument, for a person to look at: signed out and signed in, and a
// showcase card with its context menu open, in the light and the dark scheme. Needs the generated
// resources of the build.
#include "tests/gallery/GalleryApp.h"

#include "features/discovery/CurationView.h"
#include "features/discovery/LargeShowcaseCellView.h"
#include "features/discovery/ShowcaseCell.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "platform/image/RemoteImage.h"
#include "platform/image/RemoteImageLoader.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/SectionGrid.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lets queued work run until every picture on the page has arrived (or a few seconds passed).
void settle(const QWidget &page)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QTest::qWait(50);
        const auto pictures = page.findChildren<imaging::RemoteImage *>();
        if (std::all_of(pictures.begin(), pictures.end(), [](auto *p) { return p->url().isEmpty() || p->hasImage(); }))
            break;
    }
    QTest::qWait(200);
}

// What the window shows on its screen. (Rendering it into an image instead would draw the kit's blur
// backdrops within their own rendering.)
QImage snapshot(QWidget &window)
{
    window.repaint();
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    qputenv("PELMOX_PREVIEW", "1");
    qunsetenv("PELMOX_BASE_URL");
    imaging::RemoteImageLoader::shared().serveOnlyFrom(
        imaging::ImageCache(generatedResource(QStringLiteral("samples/pictures"))));
    QTemporaryDir home;
    SettingsStore settings(QDir(home.path()).filePath(QStringLiteral("settings.json")));
    Network network(settings, nullptr);
    Engine engine(&network);
    const std::pair<ColorSchemeSetting, const char *> schemes[] = {{ColorSchemeSetting::light, "light"},
                                                                   {ColorSchemeSetting::dark, "dark"}};
    for (const auto &[scheme, schemeName] : schemes) {
        ColorSchemeProvider::shared().setSetting(scheme);
        for (const bool signedIn : {false, true}) {
            if (signedIn) {
                User::Micro micro;
                micro.id = Uuid::random();
                micro.username = "ada";
                micro.firstName = "Ada";
                network.setUser(User::Personal::make(micro, "ada@example.com", "tok", std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, true, true));
            } else {
                network.setUser(std::nullopt);
            }
            // On the window's own background, as in the application.
            QWidget window;
            QPalette background = window.palette();
            background.setColor(QPalette::Window,
                                app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
            window.setPalette(background);
            window.setAutoFillBackground(true);
            CurationView feed(MacSizeClass::standard, network, engine, &window);
            window.resize(1280, 800);
            feed.resize(1280, 800);
            window.show();
            settle(feed);
            const QString name =
                QStringLiteral("feed-%1-%2.png").arg(signedIn ? "signed-in" : "signed-out", schemeName);
            snapshot(window).save(app.folder().filePath(name));

            if (signedIn)
                continue;
            // The second featured card with its menu, the page scrolled to the section.
            feed.grid()->scrollToSection(1);
            QTest::qWait(600);
            settle(feed);
            auto *cell = qobject_cast<ShowcaseCell *>(feed.grid()->cell(1, 1));
            if (!cell)
                continue;
            QImage shot = snapshot(window);
            std::unique_ptr<QMenu> menu(cell->showcaseCard().makeContextMenu());
            const QPoint at = cell->mapTo(&feed, cell->rect().center());
            menu->popup(feed.mapToGlobal(at));
            QTest::qWait(300);
            {
                QPainter painter(&shot);
                painter.drawPixmap(at, menu->grab());
            }
            menu->hide();
            shot.save(app.folder().filePath(QStringLiteral("feed-card-menu-%1.png").arg(schemeName)));
        }
    }
    std::printf("wrote the feed gallery to %s\n", qPrintable(app.folder().absolutePath()));
    return 0;
}
