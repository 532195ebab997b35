/*
 * Lays a showcase's scene, drawer, loading indicator and failure message over each other and keeps
 * them in step with the loads. Changes in the scene, the record loader, the model load and the
 * scene's readiness all ask for refresh(), the one place that sets what is visible. retry() and
 * showEvent() start the loads.
 */
#include "features/viewer/ShowcaseView.h"

#include "features/SpatialView.h"
#include "features/viewer/DrawerView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "scene/SceneReadiness.h"
#include "widgets/LoadingIndefiniteView.h"

#include "widgets/loading/LoadFailureView.h"

#include "ui-kit/GlobalLayout.h"

#include "platform/scene/render/SurfaceFormat.h"

#include <QShowEvent>

#include <algorithm>

// loader_ is declared before drawer_ and so is set first; the drawer receives the loader already
// moved into the member.
ShowcaseView::ShowcaseView(Engine &engine, Network &network, Spatial &spatial, engine::Loader<Showcase::Global> loader,
                           QWidget *parent)
    : QWidget(parent), network_(network), spatial_(spatial), loader_(std::move(loader)),
      drawer_(new DrawerView(engine, network, spatial, loader_)), indicator_(new LoadingIndefiniteView(this)),
      failure_(new LoadFailureView([this] { retry(); }, this))
{
    if (scene::render::openGLAvailable()) {
        spatialView_ = new SpatialView(spatial, this);
        spatialView_->setDrawer(drawer_);
        readiness_ = new SceneReadiness(*spatialView_->sceneView(), spatial);
        connect(readiness_, &SceneReadiness::readyChanged, this, [this] { refreshLater_.request(); });
    } else {
        drawer_->setParent(this);
    }
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&spatial_, &Spatial::changed, this, [this] { refreshLater_.request(); });
    if (loader_) {
        connect(loader_.get(), &NetworkLoaderBase::changed, this, [this] {
            if (loader_->failure())
                failed_ = true;
            refreshLater_.request();
        });
        // The request may have failed before this screen connected, and no signal would tell of
        // it.
        failed_ = loader_->failure().has_value();
    }
    connect(&network, &Network::modelLoadFailed, this, [this](const QUrl &url) {
        // The URL is only noted here; refresh() decides whether it belongs to this showcase.
        failedModel_ = url;
        refreshLater_.request();
    });
    refresh();
}

bool ShowcaseView::showsLoadingIndicator() const
{
    if (failed_)
        return false;
    // Without a scene there is no readiness to ask, so a model with a bounding box counts as
    // loaded.
    return readiness_ ? !readiness_->isReady() : !spatial_.boundingBox();
}

void ShowcaseView::refresh()
{
    // A model that arrives after all (a retry) ends the failure.
    if (spatial_.boundingBox()) {
        failed_ = false;
        failedModel_.reset();
    }
    // Another showcase's failure leaves this one loading; the record may arrive after its own.
    if (failedModel_ && loader_ && loader_->value() && Network::modelURL(*loader_->value()) == *failedModel_)
        failed_ = true;
    // Must come after the two checks above, because the answer depends on failed_.
    const bool loading = showsLoadingIndicator();
    indicator_->setVisible(loading);
    failure_->setVisible(failed_);
    // A failed showcase shows no empty scene.
    if (spatialView_)
        spatialView_->setSceneCovered(loading || failed_);
}

void ShowcaseView::retry()
{
    failed_ = false;
    // A remembered failed model would make the refresh() below set failed_ again at once.
    failedModel_.reset();
    if (loader_->value())
        network_.startShowcaseModelLoad(*loader_->value());
    else
        loader_->load(false);
    refresh();
}

void ShowcaseView::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, such as when a minimised window
    // returns, and need no new load.
    if (!event->spontaneous() && loader_ && loader_->value())
        network_.startShowcaseModelLoad(*loader_->value());
}

void ShowcaseView::resizeEvent(QResizeEvent *)
{
    if (spatialView_)
        spatialView_->setGeometry(rect());
    else
        drawer_->setGeometry(0, 0, std::min(width(), int(globalColumnWidth)), height());
    const int side = int(indicatorSide);
    // In an area of 400 by 300 the centre is (199, 149); less half of 102, the indicator starts at
    // (148, 98).
    indicator_->setGeometry(QRect(0, 0, side, side).translated(rect().center() - QPoint(side / 2, side / 2)));
    indicator_->raise();
    const int failureWidth = std::min(width(), int(globalColumnWidth));
    // The height of wrapped text depends on the width given to it, so it is asked for at the final
    // width.
    const QSize failure(failureWidth, failure_->hasHeightForWidth() ? failure_->heightForWidth(failureWidth)
                                                                    : failure_->sizeHint().height());
    failure_->setGeometry(QRect(QPoint(), failure).translated(rect().center() - QRect(QPoint(), failure).center()));
    failure_->raise();
}

#include "moc_ShowcaseView.cpp"
