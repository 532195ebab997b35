#include "features/studio/EditShowcaseView.h"

#include "features/studio/EditShowcasePanel.h"
#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"
#include "features/SpatialView.h"

#include "app/Engine.h"

#include "scene/Spatial.h"
#include "views/LoadingIndefiniteView.h"

#include <QHBoxLayout>

EditShowcaseView::EditShowcaseView(ShowcaseEditor *editor, Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), editor_(editor)
{
    editor_->setParent(this);
    panel_ = new EditShowcasePanel(*editor_, engine, network);
    panel_->setMaximumWidth(studio::panelMaxWidth);
    scene_ = new SpatialView(*engine.spatial());
    loading_ = new LoadingIndefiniteView(scene_);
    loading_->setFixedSize(loadingSide, loadingSide);
    loading_->setAnimate(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    layout->addWidget(scene_, 1);
    studio::refreshOnChanges(this, *editor_, [this] { refresh(); });
    refresh();
}

void EditShowcaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void EditShowcaseView::refresh()
{
    const Spatial *spatial = editor_->spatial();
    const bool waiting = spatial
                         && (spatial->loading() || (editor_->modelData().hasAllFiles() && !spatial->boundingBox()));
    loading_->setVisible(waiting);
    loading_->move((scene_->width() - loadingSide) / 2, (scene_->height() - loadingSide) / 2);
    loading_->raise();
}

#include "moc_EditShowcaseView.cpp"
