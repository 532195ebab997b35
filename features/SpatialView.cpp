/*
 * Stacks the scene view, a curtain, the camera buttons and an optional drawer, and turns clicks,
 * drops and hiding into commands sent through spatial_.event(). A click does not mark its button:
 * the mark follows when Spatial announces a change and updateCameraButtons() reads the graph.
 * layOut() places the children by hand, so it runs again after a resize, a new drawer or a button
 * update. shown_ pairs the work done on showing with the work done on hiding.
 */
#include "features/SpatialView.h"

#include "scene/PelmoxSceneCoordinator.h"
#include "scene/SceneDrop.h"
#include "scene/Spatial.h"

#include "ui-kit/AppPalette.h"

#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include "platform/scene/render/SceneView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of the button table. art chooses how both icon names are read: as kit art through
// setArt() or as a symbol through setSymbol().
struct CameraButton {
    PelmoxCameraType type;
    const char *name;
    const char *icon;
    const char *selectedIcon;
    bool art;
};

// The row order is the order of the buttons in the column and in cameraButtons_, whose size in the
// header must match this table's.
constexpr std::array<CameraButton, 3> cameraButtonTable{{
    {PelmoxCameraType::firstPerson, QT_TRANSLATE_NOOP("SpatialView", "First Person"), "figure.walk",
     "figure.walk.circle.fill", false},
    {PelmoxCameraType::thirdPerson, QT_TRANSLATE_NOOP("SpatialView", "Third Person"), "VideoCamera", "VideoCamera",
     true},
    {PelmoxCameraType::thirdPersonOrthographic, QT_TRANSLATE_NOOP("SpatialView", "Orthographic"), "perspective",
     "perspective", false},
}};

// The window's background over the scene. Painted rather than filled by Qt, so that Qt does not count
// the scene view as obscured: an obscured OpenGL widget is not drawn.
class Curtain : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), palette().window()); }
};

// The colours are resolved here and stored in the style, so a style goes stale when the scheme
// changes and has to be built again.
VaroButtonStyle cameraButtonStyle(bool selected)
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    QColor accent = selected ? app_palette::blueAccent().resolved(scheme) : app_palette::highkey().resolved(scheme);
    if (!selected)
        accent.setAlphaF(SpatialView::highkeyOpacity);
    return VaroButtonStyle({.accent = accent,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = 0.0,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

} // namespace

SpatialView::SpatialView(Spatial &spatial, QWidget *parent, PreviewScene previewScene)
    : QWidget(parent), spatial_(spatial), sceneView_(PelmoxSceneCoordinator::makeView(spatial, this, previewScene)),
      cameraColumn_(new QWidget(this)), curtain_(new Curtain(this))
{
    setAcceptDrops(true);
    // The curtain is created last and would lie over the buttons; this puts it between them and
    // the scene view.
    curtain_->stackUnder(cameraColumn_);
    curtain_->hide();
    auto *column = new QVBoxLayout(cameraColumn_);
    column->setContentsMargins({});
    column->setSpacing(0);
    for (std::size_t i = 0; i < cameraButtonTable.size(); ++i) {
        auto *button = new KitButton(cameraButtonStyle(false), cameraColumn_);
        // Clicking a button leaves the keyboard focus where it is, normally on the scene view,
        // which showEvent() gives it to.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(tr(cameraButtonTable[i].name));
        const PelmoxCameraType type = cameraButtonTable[i].type;
        connect(button, &KitButton::clicked, this, [this, type] {
            spatial_.event().send(SpatialEventBridge::SetCamera{type, std::nullopt, std::nullopt});
        });
        column->addWidget(button, 0, Qt::AlignRight);
        cameraButtons_[i] = button;
    }
    // The hub announces a change before making it; the buttons read it on the next turn.
    connect(&spatial_, &Spatial::changed, this,
            [this] { QMetaObject::invokeMethod(this, &SpatialView::updateCameraButtons, Qt::QueuedConnection); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
            &SpatialView::updateCameraButtons);
    updateCameraButtons();
}

// Deletes the previous drawer at once, so pointers to it end here. Null just removes it. A new
// drawer becomes the topmost child and so stays visible over the curtain.
void SpatialView::setDrawer(QWidget *drawer)
{
    delete drawer_;
    drawer_ = drawer;
    if (drawer_) {
        drawer_->setParent(this);
        drawer_->show();
    }
    layOut();
}

void SpatialView::setSceneCovered(bool covered)
{
    curtain_->setVisible(covered);
    sceneView_->setCovered(covered);
}

void SpatialView::updateCameraButtons()
{
    const PelmoxCameraType current = spatial_.graph().cameraType;
    for (std::size_t i = 0; i < cameraButtonTable.size(); ++i) {
        const CameraButton &entry = cameraButtonTable[i];
        const bool selected = entry.type == current;
        KitButton *button = cameraButtons_[i];
        button->setButtonStyle(cameraButtonStyle(selected));
        const QString icon = QString::fromLatin1(selected ? entry.selectedIcon : entry.icon);
        if (entry.art)
            button->setArt(icon, cameraIconSize);
        else
            button->setSymbol(icon, cameraIconSize);
        button->setLabelPadding(QMarginsF(rawValue(Fibonacci::small), rawValue(Fibonacci::small),
                                          rawValue(Fibonacci::small), rawValue(Fibonacci::small)));
    }
    // A new symbol or padding can change the column's size hint, from which its place is worked
    // out.
    layOut();
}

void SpatialView::layOut()
{
    sceneView_->setGeometry(rect());
    curtain_->setGeometry(rect());
    // The column hugs the trailing edge, centred between the top and bottom paddings.
    const QSize column = cameraColumn_->sizeHint();
    const double top = globalPageTopPadding;
    const double available = std::max(0.0, height() - top - cameraButtonsBottomPadding);
    // With 600 available and a column 150 high, the column starts (600 - 150) / 2 = 225 below the
    // top padding. With 100 available the difference is negative, and it starts 25 above that
    // padding instead.
    cameraColumn_->setGeometry(width() - column.width(), int(top + (available - column.height()) / 2), column.width(),
                               column.height());
    if (drawer_)
        drawer_->setGeometry(0, 0, std::min(width(), int(globalColumnWidth)), height());
    // The scene's statistics show beside the drawer's column and clear of the camera buttons.
    sceneView_->setStatisticsMargins(QMargins(drawer_ ? drawer_->width() : 0, 0, cameraColumn_->width(), 0));
}

void SpatialView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void SpatialView::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, as when the window is minimised or restored.
    // Skipping them here and in hideEvent() keeps the model in the scene through a minimise.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    spatial_.loadPreviewSkyboxes();
    sceneView_->setFocus(Qt::OtherFocusReason);
}

void SpatialView::hideEvent(QHideEvent *event)
{
    // Without a show before it there is nothing to undo, so the model is removed once for each
    // counted show.
    if (event->spontaneous() || !shown_)
        return;
    shown_ = false;
    spatial_.event().send(SpatialEventBridge::RemoveModel{});
}

void SpatialView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that is not accepted on entering brings no move or drop events, so the data is tested
    // here already.
    if (event->mimeData() && scene_drop::accepts(*event->mimeData()))
        event->acceptProposedAction();
}

void SpatialView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData() && scene_drop::accepts(*event->mimeData()))
        event->acceptProposedAction();
}

void SpatialView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData())
        return;
    // The command takes its point in the scene view's coordinates, while the event gives it in
    // this widget's.
    const QPointF point = sceneView_->mapFrom(this, event->position());
    std::optional<SpatialEventBridge> command = scene_drop::command(*event->mimeData(), point);
    // Data that passed the test while dragging can still yield no command; then nothing is sent.
    if (!command)
        return;
    event->acceptProposedAction();
    spatial_.event().send(*command);
}
