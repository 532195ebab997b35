/*
 * Sets up an expanding player that loads its named animation, applies the loop mode and starts
 * playing.
 */
#include "widgets/VectorAnimationView.h"

VectorAnimationView::VectorAnimationView(const QString &name, animation::LoopMode loopMode, QWidget *parent)
    : AnimationPlayerView(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    load(name);
    setLoopMode(loopMode);
    play();
}

#include "moc_VectorAnimationView.cpp"
