#pragma once

#include "session/EngineViewModes.h"

#include "scene/Spatial.h"

class Engine;
class Network;
class QWidget;

// What a drawer page is made from: the shared objects and the open showcase's loader (null when the
// scene host has no record).
struct DrawerPageContext {
    Engine &engine;
    Network &network;
    Spatial &spatial;
    engine::Loader<Showcase::Global> showcase;
};

// The drawer's page for a mode, made afresh; null for a mode that has no page (none, a showcase
// without a record).
QWidget *makeDrawerPage(Spatial::Mode mode, const DrawerPageContext &context);
