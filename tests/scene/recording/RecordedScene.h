#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <memory>

// A shown scene view of a red sky over a blue box in the lower half (rows 57 to 79 of 96), seen by a camera of the scene's
// own; spin() turns the box so that the view draws frame after frame.
struct RecordedScene {
    RecordedScene()
    {
        scene->background.contents = glm::vec4(0.85f, 0.1f, 0.1f, 1);
        auto material = scene::Material::make();
        material->lightingModel = scene::LightingModel::constant;
        material->diffuse.contents = glm::vec4(0.1f, 0.2f, 0.9f, 1);
        auto geometry = scene::Primitives::box(3, 1.2f, 1);
        geometry->materials = {material};
        box->setGeometry(geometry);
        box->setPosition({0, -1.1f, 0});
        scene->rootNode()->addChild(box);
        camera->setCamera(scene::Camera::make());
        camera->setPosition({0, 0, 5});
        scene->rootNode()->addChild(camera);
        view.resize(160, 90);
        view.setScene(scene);
        view.setPointOfView(camera);
        view.show();
    }

    bool shown()
    {
        return waitFor([this] { return view.frameCount() > 0; }, 30000);
    }
    void spin() { box->runAction(scene::Action::rotateBy({0, 400, 0}, 1000)); }

    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::Node::Ptr box = scene::Node::make("box");
    scene::Node::Ptr camera = scene::Node::make("camera");
    scene::render::SceneView view;
};
