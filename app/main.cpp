#include "OrvCore/ServiceOrigin.h"
#include "OrvCore/SettingsStore.h"
#include "app/AppearanceSetting.h"
#include "platform/scene/render/ProgramBinaryCache.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/Typography.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmox"));
    QApplication::setOrganizationName(QStringLiteral("Pelmox"));
    QApplication::setOrganizationDomain(QStringLiteral("pelmox.com"));
    QApplication::setApplicationVersion(QStringLiteral(PELMOX_VERSION));
    // The kit's look everywhere: its fonts, and no focus ring on any text field.
    QApplication::setStyle(new KitApplicationStyle);
    QApplication::setFont(typography::systemFont(TextStyle::body, FontDesign::standard));
    // Scene programs compiled once are kept for later runs in the application's cache folder.
    scene::render::ProgramBinaryCache::setFolder(
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("programs")));
    appearance_setting::bind(ColorSchemeProvider::shared(), SettingsStore::shared());

    // Without a usable service origin the application still starts: preview mode needs none, and
    // service calls report the problem.
    const auto origin = ServiceOrigin::resolve(SettingsStore::shared());
    if (!origin.origin)
        std::fprintf(stderr, "%s\n", qPrintable(origin.problem));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pelmox"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
