#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDriver.h"

#include "tests/support/QtWait.h"

#include <gtest/gtest.h>

#include <memory>

// Runs the event loop until an action of the given length on a scene of its own has finished: time
// passes and events flow, without a fixed wait.
inline void letTimePass(double seconds)
{
    auto other = std::make_shared<scene::Scene>();
    auto node = scene::Node::make();
    other->rootNode()->addChild(node);
    scene::SceneDriver driver;
    driver.setScene(other);
    bool done = false;
    node->runAction(scene::Action::moveBy({1, 0, 0}, seconds), [&done] { done = true; });
    ASSERT_TRUE(waitFor([&done] { return done; }));
}
