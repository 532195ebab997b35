#pragma once

// Kept for moving, rotating and scaling nodes by hand; nothing in the program uses it yet.

#include "platform/scene/Node.h"

#include <QObject>
#include <QPointer>

namespace scene::render {
class SceneView;
}

// Three coloured handles, one per axis, over a scene node for moving (arrows), turning (rings) or
// scaling (box-tipped shafts) it, oriented along the node's own axes or the world's, drawn through
// the model and kept at a constant size on screen by updateScreenSize(). The handles sit under the
// scene's root, not under the node, and follow it only when refreshed.
class TransformGizmos : public QObject {
    Q_OBJECT

public:
    enum class Axis { x, y, z };
    enum class Space { local, world };
    enum class TransformType { translate, rotate, scale };
    Q_ENUM(Space)
    Q_ENUM(TransformType)

    explicit TransformGizmos(QObject *parent = nullptr);
    ~TransformGizmos() override;

    scene::render::SceneView *sceneView() const;
    const scene::Node::Ptr &node() const { return node_; }
    const scene::Node::Ptr &selectedAxis() const { return selectedAxis_; }
    const scene::Node::Ptr &xAxis() const { return xAxis_; }
    const scene::Node::Ptr &yAxis() const { return yAxis_; }
    const scene::Node::Ptr &zAxis() const { return zAxis_; }

    float gizmoSize() const { return gizmoSize_; }
    void setGizmoSize(float size) { gizmoSize_ = size; }

    Space editingSpace() const { return editingSpace_; }
    // Orients the handles for the new space, then announces it and stores it.
    void setEditingSpace(Space space);
    TransformType currentTransformType() const { return currentTransformType_; }
    // Announces the new type and stores it; while attached, rebuilds the handles for it.
    void setCurrentTransformType(TransformType type);

    // Puts handles over target, unless it is the node already attached, a handle or a handle's part.
    void attach(scene::render::SceneView *view, const scene::Node::Ptr &target);
    // Builds the three handles for type at the node's world position, oriented for the space, under
    // the view's scene root; nothing without a node or a scene.
    void createGizmos(scene::render::SceneView *view, TransformType type);
    // Takes the handles out of the scene and forgets the view, the node and the selection.
    void detach();
    void toggleEditingSpace();
    void updateOrientation(Space space);
    void resetSelection();
    // Scales the handles by distance × 0.2 × (field of view / 60) × gizmoSize, the distance being
    // from the view's point of view to the node; nothing without a view, node, handles or camera.
    void updateScreenSize();

    static scene::Node::Ptr makeAxis(Axis axis, TransformType type);

Q_SIGNALS:
    void transformTypeChanged(TransformGizmos::TransformType newValue);
    void editingSpaceChanged(TransformGizmos::Space newValue);

private:
    bool hasHandles() const { return xAxis_ && yAxis_ && zAxis_; }
    bool isHandle(const scene::Node::Ptr &node) const;

    QPointer<scene::render::SceneView> sceneView_;
    scene::Node::Ptr node_;
    scene::Node::Ptr selectedAxis_;
    scene::Node::Ptr xAxis_;
    scene::Node::Ptr yAxis_;
    scene::Node::Ptr zAxis_;
    float gizmoSize_ = 1.0f;
    Space editingSpace_ = Space::local;
    TransformType currentTransformType_ = TransformType::translate;
};
