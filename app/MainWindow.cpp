#include "app/MainWindow.h"

#include "app/PelmoxMultiplatformApp.h"
#include "app/AppOverlaySheets.h"
#include "app/ContentView.h"

#include "widgets/overlay/OrvMain.h"
#include "features/viewer/DrawerView.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/GlobalLayout.h"

#include "platform/scene/render/SurfaceFormat.h"

#include <QEvent>
#include <QMenuBar>
#include <QOpenGLWidget>

namespace {

struct MenuItem {
    const char *menu;
    const char *text; // null: a separator
    QKeySequence shortcut;
    void (*run)(PelmoxMultiplatformApp &);
};

// The scene commands, menu by menu; each reads the hub when it runs.
const MenuItem menuItems[] = {
    {"Debug",
     "Toggle Clipping Plane",
     {},
     [](PelmoxMultiplatformApp &app) { app.spatial().event().send(SpatialEventBridge::ToggleClippingPlane{}); }},
    {"Debug",
     "Enable Billboards",
     {},
     [](PelmoxMultiplatformApp &app) { app.spatial().event().send(SpatialEventBridge::RenderTourBillboards{true}); }},
    {"Debug",
     "Disable Billboards",
     {},
     [](PelmoxMultiplatformApp &app) { app.spatial().event().send(SpatialEventBridge::RenderTourBillboards{false}); }},
    {"Spatial", "Capture Snapshot...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
     [](PelmoxMultiplatformApp &app) { app.captureSnapshot(); }},
    {"Spatial", nullptr, {}, nullptr},
    {"Spatial",
     "Toggle Debug Mode",
     {},
     [](PelmoxMultiplatformApp &app) { app.spatial().event().send(SpatialEventBridge::ShowStatistics{}); }},
};

// The smallest content the screens keep their controls apart in: the showcase drawer at its tall height
// between the top bar and the bottom inset, and in the top bar the back button with a page title, the
// search field centred and the logo side by side.
const QSize minimumContentSize(880, int(globalPageTopPadding + DrawerView::sheetMaxHeight) + 2 * defaultPadding);

} // namespace

MainWindow::MainWindow(PelmoxMultiplatformApp &app, QWidget *parent)
    : QMainWindow(parent), app_(app), sheets_(std::make_unique<AppOverlaySheets>(app.network(), app.engine())),
      content_(new ContentView(app.engine(), app.network())),
      root_(new OrvMain(content_, app.network(), app.engine(), *sheets_))
{
    setWindowTitle(QStringLiteral("Pelmox"));
    setCentralWidget(root_);
    root_->setMinimumSize(minimumContentSize);
    // Composed through OpenGL from the start, as the 3D views need: a window shown before it gets its
    // first OpenGL widget is made anew then, and stays black until it has drawn again. Of no size, the
    // widget that asks for it makes no context or framebuffer of its own when the window is shown.
    if (scene::render::openGLAvailable()) {
        auto *composed = new QOpenGLWidget(this);
        composed->resize(0, 0);
        composed->hide();
    }
    addMenus();
    root_->installEventFilter(this);
    // Menus and dialogs of the window take its colours too.
    setAttribute(Qt::WA_WindowPropagation);
    applyColorScheme();
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &MainWindow::applyColorScheme);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Without a window manager nothing holds the window to its minimum size: it takes that back itself.
    if (const QSize kept = size().expandedTo(minimumSize()); kept != size())
        QMetaObject::invokeMethod(
            this, [this, kept] { resize(kept); }, Qt::QueuedConnection);
}

void MainWindow::applyColorScheme()
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const QColor background = app_palette::bgOff().resolved(scheme);
    const QColor raised = app_palette::bgOn().resolved(scheme);
    const QColor text = app_palette::hierarchyHigh().resolved(scheme);
    QPalette colors = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        colors.setColor(role, background);
    colors.setColor(QPalette::Base, raised);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colors.setColor(role, text);
    colors.setColor(QPalette::Highlight, app_palette::blueAccent().resolved(scheme));
    setPalette(colors);
}

MainWindow::~MainWindow()
{
    // The overlay's sheets are built by sheets_: the overlay goes first.
    delete takeCentralWidget();
}

void MainWindow::addMenus()
{
    QMenu *menu = nullptr;
    for (const MenuItem &item : menuItems) {
        const QString title = tr(item.menu);
        if (!menu || menu->title() != title)
            menu = menuBar()->addMenu(title);
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(tr(item.text));
        action->setShortcut(item.shortcut);
        connect(action, &QAction::triggered, this, [this, run = item.run] { run(app_); });
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == root_ && event->type() == QEvent::Paint && !drawn_) {
        drawn_ = true;
        // After this paint has reached the screen.
        QMetaObject::invokeMethod(this, &MainWindow::firstFrameDrawn, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

#include "moc_MainWindow.cpp"
