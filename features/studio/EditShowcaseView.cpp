#include "features/studio/EditShowcaseView.h"

#include "features/studio/EditShowcasePanel.h"
#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"
#include "features/SpatialView.h"
#include "features/viewer/DrawerView.h"

#include "session/Engine.h"

#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "widgets/LoadingIndefiniteView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

EditShowcaseView::EditShowcaseView(std::shared_ptr<ShowcaseEditor> editor, Engine &engine, Network &network,
                                   QWidget *parent)
    : QWidget(parent), editor_(std::move(editor))
{
    Spatial &spatial = *engine.spatial();
    panel_ = new EditShowcasePanel(*editor_, engine, network);
    panel_->setMaximumWidth(studio::panelMaxWidth);
    // A new showcase has no model until one is picked: the scene starts empty, in preview mode too.
    scene_ = new SpatialView(
        spatial, nullptr, editor_->isCreating() ? SpatialView::PreviewScene::empty : SpatialView::PreviewScene::sample);
    scene_->setDrawer(new DrawerView(engine, network, spatial, editor_->showcaseBinding()));
    loading_ = new LoadingIndefiniteView(scene_);
    loading_->setFixedSize(loadingSide, loadingSide);
    loading_->setAnimate(true);

    // The panel starts below the window's top bar, which lies over the page; the scene runs up under it.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, int(globalPageTopPadding), 0, 0);
    column->addWidget(panel_);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(column);
    layout->addWidget(scene_, 1);
    studio::refreshOnChanges(this, *editor_, [this] { refresh(); });
    refresh();
}

void EditShowcaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void EditShowcaseView::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        editor_->returnToScene();
}

void EditShowcaseView::hideEvent(QHideEvent *event)
{
    // Before the scene host's own hiding takes the model and its tour out of the shared scene.
    if (!event->spontaneous())
        editor_->leaveScene();
}

void EditShowcaseView::refresh()
{
    // Only while a model loads: chosen files wait for "Add Model", and a load that failed ends, without it.
    const Spatial *spatial = editor_->spatial();
    loading_->setVisible(spatial && spatial->loading());
    loading_->move((scene_->width() - loadingSide) / 2, (scene_->height() - loadingSide) / 2);
    loading_->raise();
}

#include "moc_EditShowcaseView.cpp"
