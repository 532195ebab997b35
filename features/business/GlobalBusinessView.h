#pragma once

#include "app/EngineViewModes.h"

#include <QPointer>
#include <QWidget>

class Network;

// The public business page: the loaded business's body; nothing while it loads, a retry after a failed load.
class GlobalBusinessView : public QWidget {
    Q_OBJECT
public:
    GlobalBusinessView(engine::Loader<Business::Global> loader, Network &network, QWidget *parent = nullptr);

    const engine::Loader<Business::Global> &loader() const { return loader_; }

private:
    // Makes the page anew, as a new colour scheme needs.
    void build(Network &network);

    engine::Loader<Business::Global> loader_;
    QPointer<QWidget> view_;
};
