#pragma once

#include "scene/CameraModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/TourModule.h"

// The real camera, environment (on the bundled resources) and tour modules a tour runs on, with a handle
// on each for the test once the modules move into a hub.
struct TourModules {
    explicit TourModules(Scheduler &scheduler = Scheduler::main())
    {
        auto cameraModule = std::make_unique<CameraModule>();
        camera = cameraModule.get();
        modules.camera = std::move(cameraModule);
        auto environmentModule = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled(),
                                                                     scheduler);
        environment = environmentModule.get();
        modules.environment = std::move(environmentModule);
        auto tourModule = std::make_unique<TourModule>();
        tour = tourModule.get();
        modules.tourModule = std::move(tourModule);
    }

    Spatial::Modules modules;
    CameraModule *camera = nullptr;
    EnvironmentModule *environment = nullptr;
    TourModule *tour = nullptr;
};
