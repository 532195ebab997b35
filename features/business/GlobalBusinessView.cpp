#include "features/business/GlobalBusinessView.h"

#include "features/business/BusinessView.h"

#include "app/Constants.h"
#include "OrvCore/views/LoaderView.h"
#include "ui-kit/ColorScheme.h"

#include <QPointer>
#include <QVBoxLayout>

GlobalBusinessView::GlobalBusinessView(engine::Loader<Business::Global> loader, Network &network, QWidget *parent)
    : QWidget(parent), loader_(std::move(loader))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build(network);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
            [this, network = QPointer(&network)] {
                if (network)
                    build(*network);
            });
}

void GlobalBusinessView::build(Network &network)
{
    delete view_;
    // The content follows the loader's own record; the skeleton record draws nothing.
    view_ = new LoaderView<Business::Global>(
        *loader_, Constants::sampleGlobalBusiness(),
        [loader = loader_.get(), network = QPointer(&network)](const Business::Global &) -> QWidget * {
            if (!loader->value() || !network)
                return new QWidget;
            return new BusinessView(*loader->value(), false, *network);
        });
    layout()->addWidget(view_);
}
