#pragma once

#include "platform/runtime/CoalescedCall.h"
#include "ui-kit/ShaGlow.h"

#include <QPointer>
#include <QWidget>

// A widget's kit glow drawn from a layer built once per change of what the widget shows (the copy
// taken on the main thread, blurred on the pool), not at every paint: a sibling stacked just beneath the
// widget, reaching beyond it by the glow's reach, following its geometry and visibility and deleted with
// it. The glow is not drawn where the widget covers it with opaque pixels. The layer is built again
// when the widget is resized, when the colour scheme changes and when invalidate() says its content
// changed; while side work is held, only once it is released.
class GlowBackdrop : public QWidget {
    Q_OBJECT
public:
    GlowBackdrop(QWidget &target, ShaGlow glow);

    // The target's drawing changed: the layer is built again on a later turn of the event loop (once side
    // work is free).
    void invalidate();

    // How many layers were built (one per content change).
    int builds() const { return builds_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void build();

    QPointer<QWidget> target_;
    ShaGlow glow_;
    ShaGlow::Layer layer_;
    // The largest rectangle the target's copy covers with opaque pixels, in the target's coordinates.
    QRect covered_;
    double reach_ = 0;
    int builds_ = 0;
    int generation_ = 0;
    CoalescedCall buildLater_{this, [this] { build(); }};
};
