#include "features/viewer/DrawerPages.h"

#include "features/viewer/ShowcaseDrawerView.h"
#include "features/viewer/TourDrawerView.h"

QWidget *makeDrawerPage(Spatial::Mode mode, const DrawerPageContext &context)
{
    switch (mode) {
    case Spatial::Mode::tour:
        return new TourDrawerView(context.spatial);
    case Spatial::Mode::showcase:
        return context.showcase && context.showcase->value()
                   ? new ShowcaseDrawerView(context.engine, context.network, context.showcase)
                   : nullptr;
    case Spatial::Mode::paint:
    case Spatial::Mode::environment:
    case Spatial::Mode::furnish:
    case Spatial::Mode::camera:
    case Spatial::Mode::none:
        return nullptr;
    }
    return nullptr;
}
