#pragma once

#include "platform/animation/AnimationPlayerView.h"
#include "ui-kit/Animation.h"

// A bundled vector animation that plays as soon as it is made, filling the space offered with its aspect ratio
// kept. An unknown name leaves it empty.
class VectorAnimationView : public animation::AnimationPlayerView {
    Q_OBJECT
public:
    VectorAnimationView(const QString &name, animation::LoopMode loopMode, QWidget *parent = nullptr);
};

// The spring for a view's changes: response 0.4 s, damping fraction 0.8.
inline Animation springAnimated()
{
    return Animation::spring(0.4, 0.8);
}
