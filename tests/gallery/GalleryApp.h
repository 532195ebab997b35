#pragma once

#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/Typography.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QStandardPaths>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

// The application of a gallery program: offscreen unless a platform is named, test-mode folders and
// the kit's style and fonts; and the folder named by the first argument ("gallery" by default), created.
class GalleryApp {
public:
    GalleryApp(int &argc, char **argv) : app_((prepare(), argc), argv)
    {
        QApplication::setStyle(new KitApplicationStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        typography::loadKitFonts();
        QApplication::setFont(typography::systemFont(TextStyle::body, FontDesign::standard));
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
        if (folder.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "usage: %s [OUTPUT_FOLDER]\n", argv[0]);
            std::exit(2);
        }
        folder_ = QDir(folder);
        QDir().mkpath(folder_.path());
    }

    const QDir &folder() const { return folder_; }

private:
    static void prepare()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
    }

    QApplication app_;
    QDir folder_;
};

// A shown window's pixels: from the screen under a display server (OpenGL content included), else
// drawn offscreen.
inline QPixmap windowShot(QWidget &window)
{
    if (QGuiApplication::platformName() == u"xcb")
        return window.screen()->grabWindow(window.winId());
    return window.grab();
}

// Ends the gallery when what it waited for did not come: its picture would show the wrong state.
inline void require(bool happened, const char *what)
{
    if (!happened) {
        std::fprintf(stderr, "gallery: %s did not happen in time\n", what);
        std::exit(1);
    }
}
