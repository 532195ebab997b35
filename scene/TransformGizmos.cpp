#include "scene/TransformGizmos.h"

#include "scene/Quaternion.h"

#include "platform/scene/Primitives.h"
#include "platform/scene/render/SceneView.h"

#include <glm/geometric.hpp>

#include <numbers>

namespace {

using Axis = TransformGizmos::Axis;
using TransformType = TransformGizmos::TransformType;

const float halfPi = std::numbers::pi_v<float> / 2;

glm::vec4 axisColour(Axis axis)
{
    switch (axis) {
    case Axis::x:
        return {1.0f, 0.149f, 0.0f, 1.0f};
    case Axis::y:
        return {0.0f, 0.977f, 0.0f, 1.0f};
    case Axis::z:
        return {0.017f, 0.198f, 1.0f, 1.0f};
    }
    return {1, 1, 1, 1};
}

const char *axisName(Axis axis)
{
    switch (axis) {
    case Axis::x:
        return "xAxis";
    case Axis::y:
        return "yAxis";
    case Axis::z:
        return "zAxis";
    }
    return "";
}

scene::Node::Ptr part(const scene::Geometry::Ptr &geometry, const scene::Material::Ptr &material,
                      const glm::vec3 &position, const glm::vec3 &euler = glm::vec3(0))
{
    geometry->materials = {material};
    auto node = scene::Node::make();
    node->setGeometry(geometry);
    node->setPosition(position);
    node->setEulerAngles(euler);
    node->setCastsShadow(false);
    return node;
}

} // namespace

TransformGizmos::TransformGizmos(QObject *parent) : QObject(parent) {}

TransformGizmos::~TransformGizmos() = default;

scene::render::SceneView *TransformGizmos::sceneView() const
{
    return sceneView_.data();
}

void TransformGizmos::setEditingSpace(Space space)
{
    updateOrientation(space);
    Q_EMIT editingSpaceChanged(space);
    editingSpace_ = space;
}

void TransformGizmos::setCurrentTransformType(TransformType type)
{
    Q_EMIT transformTypeChanged(type);
    currentTransformType_ = type;
    if (sceneView_ && node_) {
        const QPointer<scene::render::SceneView> view = sceneView_;
        const scene::Node::Ptr node = node_;
        detach();
        sceneView_ = view;
        node_ = node;
        createGizmos(view, type);
    }
}

bool TransformGizmos::isHandle(const scene::Node::Ptr &node) const
{
    return node && (node == xAxis_ || node == yAxis_ || node == zAxis_);
}

void TransformGizmos::attach(scene::render::SceneView *view, const scene::Node::Ptr &target)
{
    if (!target || target == node_ || isHandle(target) || isHandle(target->parent()))
        return;
    detach();
    node_ = target;
    sceneView_ = view;
    createGizmos(view, currentTransformType_);
}

void TransformGizmos::createGizmos(scene::render::SceneView *view, TransformType type)
{
    if (!node_ || !view || !view->scene())
        return;
    xAxis_ = makeAxis(Axis::x, type);
    yAxis_ = makeAxis(Axis::y, type);
    zAxis_ = makeAxis(Axis::z, type);
    const glm::vec3 position = node_->worldPosition();
    for (const auto &handle : {xAxis_, yAxis_, zAxis_})
        handle->setPosition(position);
    updateOrientation(editingSpace_);
    for (const auto &handle : {xAxis_, yAxis_, zAxis_})
        view->scene()->rootNode()->addChild(handle);
}

void TransformGizmos::detach()
{
    if (hasHandles()) {
        for (auto *handle : {&xAxis_, &yAxis_, &zAxis_}) {
            (*handle)->removeFromParent();
            handle->reset();
        }
    }
    sceneView_.clear();
    node_.reset();
    selectedAxis_.reset();
}

void TransformGizmos::toggleEditingSpace()
{
    const Space toggled = editingSpace_ == Space::local ? Space::world : Space::local;
    updateOrientation(toggled);
    Q_EMIT editingSpaceChanged(toggled);
    editingSpace_ = toggled;
}

void TransformGizmos::updateOrientation(Space space)
{
    if (!node_ || !hasHandles())
        return;
    const glm::vec3 scale = node_->scale();
    node_->setScale(glm::vec3(1));
    const glm::quat q = node_->worldOrientation();
    const auto turn = [&q](const glm::vec3 &axis) {
        return quaternion::fromAngleAxis(90, quaternion::rotate(q, axis)) * q;
    };
    const auto world = [](const scene::Node::Ptr &handle, const glm::vec3 &euler) { handle->setEulerAngles(euler); };

    if (currentTransformType_ == TransformType::rotate) {
        if (space == Space::local) {
            xAxis_->setWorldOrientation(turn({0, 0, 1}));
            yAxis_->setWorldOrientation(q);
            zAxis_->setWorldOrientation(turn({-1, 0, 0}));
        } else {
            world(xAxis_, {0, 0, halfPi});
            world(yAxis_, {0, 0, 0});
            world(zAxis_, {halfPi, 0, 0});
        }
    } else if (currentTransformType_ == TransformType::translate && space == Space::world) {
        world(xAxis_, {0, halfPi, 0});
        world(yAxis_, {-halfPi, 0, 0});
        world(zAxis_, {0, 0, 0});
    } else {
        xAxis_->setWorldOrientation(turn({0, 1, 0}));
        yAxis_->setWorldOrientation(turn({-1, 0, 0}));
        zAxis_->setWorldOrientation(q);
    }
    node_->setScale(scale);
}

void TransformGizmos::resetSelection()
{
    if (!hasHandles())
        return;
    for (const auto &handle : {xAxis_, yAxis_, zAxis_})
        handle->setOpacity(1.0f);
    selectedAxis_.reset();
}

void TransformGizmos::updateScreenSize()
{
    if (!sceneView_ || !node_ || !hasHandles())
        return;
    const scene::Node::Ptr pointOfView = sceneView_->pointOfView();
    if (!pointOfView || !pointOfView->camera())
        return;
    const float distance = glm::distance(pointOfView->worldPosition(), node_->worldPosition());
    const float fieldOfView = float(pointOfView->camera()->fieldOfView.value());
    const float s = distance * 0.2f * (fieldOfView / 60) * gizmoSize_;
    for (const auto &handle : {xAxis_, yAxis_, zAxis_})
        handle->setScale(glm::vec3(s));
}

scene::Node::Ptr TransformGizmos::makeAxis(Axis axis, TransformType type)
{
    auto material = scene::Material::make();
    material->diffuse.contents = axisColour(axis);
    material->readsFromDepthBuffer = false;

    auto handle = scene::Node::make(axisName(axis));
    handle->setCastsShadow(false);
    const auto shaft = [&material] {
        return part(scene::Primitives::cylinder(0.015f, 1.0f), material, {0, 0, 0.5f}, {halfPi, 0, 0});
    };
    switch (type) {
    case TransformType::translate:
        handle->addChild(shaft());
        handle->addChild(part(scene::Primitives::cone(0, 0.1f, 0.3f), material, {0, 0, 1.1f}, {halfPi, 0, 0}));
        break;
    case TransformType::rotate: {
        auto ring = scene::Primitives::torus(1.25f, 0.035f);
        ring->materials = {material};
        handle->setGeometry(ring);
        break;
    }
    case TransformType::scale:
        handle->addChild(shaft());
        handle->addChild(part(scene::Primitives::box(0.15f, 0.15f, 0.15f, 0), material, {0, 0, 1.0f}));
        break;
    }
    return handle;
}

#include "moc_TransformGizmos.cpp"
