/*
 * Builds the drawer's pages behind plain QWidget pointers, so that callers need none of the page
 * classes. Each maker passes its arguments on and adds whichever shared services its page takes:
 * the download registry, the main scheduler or the stored map settings. Ownership follows Qt's
 * rule, so a page made without a parent is the caller's to delete.
 */
#include "features/editing/EditingPages.h"

#include "features/editing/CameraDrawerView.h"
#include "features/editing/EnvironmentDrawerView.h"
#include "features/editing/FurnishDrawerView.h"
#include "features/editing/PaintDrawerView.h"

#include "session/DownloadRegistry.h"
#include "widgets/SelectLocationView.h"

#include "platform/runtime/Scheduler.h"

namespace editing_pages {

QWidget *makeCameraPage(Spatial &spatial, Engine &engine, QWidget *parent)
{
    return new CameraDrawerView(spatial, engine, parent);
}

QWidget *makeFurnishPage(Spatial &spatial, QWidget *parent)
{
    return new FurnishDrawerView(spatial, DownloadRegistry::shared(), parent);
}

QWidget *makePaintPage(Spatial &spatial, QWidget *parent)
{
    return new PaintDrawerView(spatial, Scheduler::main(), parent);
}

QWidget *makeEnvironmentPage(Spatial &spatial, Engine &engine, Network &network, QWidget *parent)
{
    return new EnvironmentDrawerView(spatial, engine, network, DownloadRegistry::shared(),
                                     SelectLocationView::storedMapSettings(), parent);
}

} // namespace editing_pages
