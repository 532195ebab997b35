/*
 * Hands SchemePage a function that wraps the loader in a LoaderView, which in turn asks an inner
 * function for the body. SchemePage runs the outer function again on a scheme change, so the same
 * loader serves every build.
 */
#include "features/business/GlobalBusinessView.h"

#include "features/business/BusinessView.h"

#include "session/Constants.h"
#include "widgets/loading/LoaderView.h"

#include <QPointer>

GlobalBusinessView::GlobalBusinessView(engine::Loader<Business::Global> loader, Network &network, QWidget *parent)
    : SchemePage(parent), loader_(std::move(loader))
{
    setContent([loader = loader_.get(), network = QPointer(&network)] {
        // The content follows the loader's own record; the skeleton record draws nothing.
        return new LoaderView<Business::Global>(*loader, Constants::sampleGlobalBusiness(),
                                                [loader, network](const Business::Global &) -> QWidget * {
                                                    if (!loader->value() || !network)
                                                        return new QWidget;
                                                    // False where the dashboard passes true: no bar
                                                    // stands above this body, so it keeps its own top
                                                    // padding.
                                                    return new BusinessView(*loader->value(), false, *network);
                                                });
    });
}

#include "moc_GlobalBusinessView.cpp"
