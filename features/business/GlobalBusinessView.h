#pragma once

#include "features/business/SchemePage.h"

#include "session/EngineViewModes.h"

class Network;

// The public business page: the loaded business's body; nothing while it loads, a retry after a failed load.
class GlobalBusinessView : public SchemePage {
    Q_OBJECT
public:
    GlobalBusinessView(engine::Loader<Business::Global> loader, Network &network, QWidget *parent = nullptr);

    const engine::Loader<Business::Global> &loader() const { return loader_; }

private:
    engine::Loader<Business::Global> loader_;
};
