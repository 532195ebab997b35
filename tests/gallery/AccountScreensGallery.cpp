// Not a test: renders the sign-in screen in its four modes over its clip, the top bar over the home feed and over
// a showcase page, and the open account menu, in the light and dark schemes, to PNG files for a person to look at.
// Run it under xvfb-run so that the clip plays and blurs are read from the screen.
#include "GalleryApp.h"
#include "GallerySchemes.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"

#include "session/Constants.h"
#include "app/PelmoxMultiplatformApp.h"
#include "app/MainWindow.h"
#include "features/account/AuthView.h"
#include "foundation/SettingsStore.h"
#include "ui-kit/RavPlayerView.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills in the business id and its two names and leaves the other fields of the default-built
// record as they are.
BusinessTeamMember::Personal membership(const char *name, const char *legal, const char *id)
{
    BusinessTeamMember::Personal member;
    member.global.business.id = Uuid::parse(id);
    member.global.business.displayName = name;
    member.global.business.legalName = legal;
    return member;
}

// A signed-in user with two businesses. main calls this twice, once for the user and once for the
// active business; the fixed ids make both results refer to the same records.
User::Personal member()
{
    User::Micro micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                      .username = "ingrid",
                      .firstName = "Ingrid",
                      .lastName = "Holm"};
    return User::Personal::make(
        micro, "ingrid@example.com", std::nullopt,
        std::vector{membership("Harbour Interiors", "Harbour Interiors AS", "00000000-0000-4000-8000-00000000000B"),
                    membership("Atelier Nord", "Atelier Nord GmbH", "00000000-0000-4000-8000-00000000000A")},
        {}, {}, {}, true, true);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the first application object is built, so that code which reads the variable
    // while starting up already finds it.
    qputenv("PELMOX_PREVIEW", "1");
    GalleryApp gallery(argc, argv);
    // The settings file lives in a temporary folder that is deleted at exit. The folder is
    // declared before the store that writes into it and so outlives it.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    MemorySecretStore secrets;
    using engine::AuthMode;
    using engine::BaseViewMode;
    using engine::NavigationViewMode;

    for (const ColorScheme scheme : galleryColorSchemes) {
        // The scheme is switched before the app and window exist, so their widgets are built under
        // it. Both are new on each pass, and the window, declared after the app it refers to, is
        // destroyed first.
        useColorScheme(scheme);
        const QString schemeName = colorSchemeName(scheme);
        PelmoxMultiplatformApp app(settings, nullptr, &secrets);
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        require(QTest::qWaitForWindowExposed(&window), "showing the window");
        // Captures the window and scheme name by reference, so it is valid for this pass of the
        // loop alone. With the name menu-open and the scheme name dark the file is
        // account-menu-open-dark.png.
        const auto shot = [&](const QString &name) {
            QTest::qWait(800); // springs settle
            const QPixmap pixels = windowShot(window);
            pixels.save(gallery.folder().filePath(QStringLiteral("account-%1-%2.png").arg(name, schemeName)));
        };

        const std::pair<AuthMode, const char *> modes[] = {{AuthMode::login, "login"},
                                                           {AuthMode::register_, "register"},
                                                           {AuthMode::requestPasswordResetCode, "reset-code"},
                                                           {AuthMode::requestPasswordReset, "reset"}};
        for (const auto &[mode, name] : modes) {
            app.engine().setBaseViewMode(BaseViewMode::onboarding(engine::OnboardMode::auth(mode)));
            // The view is looked up again on each poll, because changing the mode may replace it
            // and an old pointer would dangle. Waiting for the player to be visible keeps the
            // picture from being taken before the clip is up, and the limit is long since loading
            // video takes time.
            waitFor(
                [&] {
                    auto *view = window.findChild<AuthView *>();
                    return view && view->mode() == mode && view->player()->isVisible();
                },
                20000);
            shot(QStringLiteral("signin-") + QLatin1String(name));
        }

        // User and active business are set before the switch to the main mode, so the top bar
        // appears for a signed-in account.
        app.network().setUser(member());
        app.network().setActiveBusiness(member().businessTeams->front().global.business);
        app.engine().setBaseViewMode(BaseViewMode::main(engine::MainViewMode::curation));
        shot(QStringLiteral("bar-home"));
        app.engine().setShowSystemPopover(true);
        shot(QStringLiteral("menu-open"));
        // The menu is closed again, or it would cover the next page in its picture.
        app.engine().setShowSystemPopover(false);

        // The sample is optional; without it the two showcase pictures are left out and the run
        // goes on.
        if (const auto showcase = Constants::sampleShowcase()) {
            app.engine().pushPage(NavigationViewMode(
                NavigationViewMode::ShowcaseView{std::make_shared<NetworkLoader<Showcase::Global>>(*showcase)}));
            shot(QStringLiteral("bar-showcase"));
            app.engine().setShowSystemPopover(true);
            shot(QStringLiteral("bar-showcase-menu"));
            app.engine().setShowSystemPopover(false);
        }
        // Pushed on top of the showcase page if there was one, as nothing is popped in between.
        app.engine().pushPage(NavigationViewMode(NavigationViewMode::BusinessCreate{}));
        shot(QStringLiteral("bar-page"));
    }
    return 0;
}
