/*
 * Chooses and builds the page for a drawer mode. The page comes back without a parent, so the
 * caller has to place it in a layout or delete it.
 */
#include "features/viewer/DrawerPages.h"

#include "features/editing/EditingPages.h"
#include "features/viewer/ShowcaseDrawerView.h"
#include "features/viewer/TourDrawerView.h"

QWidget *makeDrawerPage(Spatial::Mode mode, const DrawerPageContext &context)
{
    switch (mode) {
    case Spatial::Mode::tour:
        return new TourDrawerView(context.spatial);
    case Spatial::Mode::showcase:
        // The record is tested at the moment of the call; when one arrives later, the caller has
        // to ask again.
        return context.showcase && context.showcase->value()
                   ? new ShowcaseDrawerView(context.engine, context.network, context.showcase)
                   : nullptr;
    case Spatial::Mode::paint:
        return editing_pages::makePaintPage(context.spatial);
    case Spatial::Mode::environment:
        return editing_pages::makeEnvironmentPage(context.spatial, context.engine, context.network);
    case Spatial::Mode::furnish:
        return editing_pages::makeFurnishPage(context.spatial);
    case Spatial::Mode::camera:
        return editing_pages::makeCameraPage(context.spatial, context.engine);
    case Spatial::Mode::none:
        return nullptr;
    }
    // Reached only by a value without a case above.
    return nullptr;
}
