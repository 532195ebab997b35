#pragma once

class Engine;
class Network;
class QWidget;
class Spatial;

// The pages the showcase drawer shows for the editing modes of the hub, one maker per page, each
// made afresh when the mode changes. They share the application's download registry.
namespace editing_pages {

// Spatial::Mode::camera
QWidget *makeCameraPage(Spatial &spatial, Engine &engine, QWidget *parent = nullptr);
// Spatial::Mode::furnish
QWidget *makeFurnishPage(Spatial &spatial, QWidget *parent = nullptr);
// Spatial::Mode::paint
QWidget *makePaintPage(Spatial &spatial, QWidget *parent = nullptr);
// Spatial::Mode::environment
QWidget *makeEnvironmentPage(Spatial &spatial, Engine &engine, Network &network, QWidget *parent = nullptr);

} // namespace editing_pages
