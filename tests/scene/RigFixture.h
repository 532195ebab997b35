#pragma once

#include "scene/SpatialEventBridge.h"

#include "../platform/scene/SceneTesting.h"

#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "foundation/Subject.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A switch command; location and orientation only where given.
inline SpatialEventBridge::SetCamera setCamera(PelmoxCameraType type, std::optional<glm::vec3> location = std::nullopt,
                                               std::optional<glm::vec4> orientation = std::nullopt)
{
    return {type, location, orientation};
}

// A small room for the camera rigs: a floor whose top is at y = 0 (40 × 40 around the origin) and
// a wall whose face is at x = 5, facing -x, seen through a 200 × 100 scene view on a manual clock.
// Every command a rig sends is recorded by its description.
class RigFixture : public SceneClockTest {
protected:
    static constexpr QSize viewSize{200, 100};

    void SetUp() override
    {
        SceneClockTest::SetUp();
        floor = addBox("floor", 40, 0.1f, 40, {0, -0.05f, 0});
        wall = addBox("wall", 0.2f, 6, 40, {5.1f, 3, 0});
        view.resize(viewSize);
        view.setScene(scene);
        subscription = event.subscribe([this](const SpatialEventBridge &value) { sent.push_back(value); });
    }

    scene::Node::Ptr addBox(const char *name, float width, float height, float length, const glm::vec3 &at)
    {
        auto node = scene::Node::make(name);
        node->setGeometry(scene::Primitives::box(width, height, length));
        node->setPosition(at);
        scene->rootNode()->addChild(node);
        return node;
    }

    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::Node::Ptr floor;
    scene::Node::Ptr wall;
    scene::render::SceneView view;
    Subject<SpatialEventBridge> event;
    Subscription subscription;
    std::vector<SpatialEventBridge> sent;

    std::vector<SpatialEventBridge::Case> sentKinds() const
    {
        std::vector<SpatialEventBridge::Case> kinds;
        for (const auto &value : sent)
            kinds.push_back(value.kind());
        return kinds;
    }
    template <class T>
    const T &sentAt(std::size_t index) const
    {
        const T *payload = index < sent.size() ? sent[index].as<T>() : nullptr;
        if (!payload)
            throw std::logic_error("no such command at that index");
        return *payload;
    }
};
