#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>

namespace scene::render {
class SceneView;
}

// Hands the blur views over a scene view a downscaled copy of what it shows: shortly after the view draws, a copy
// of that frame at 1 / BlurView::downscale of its size, read back without stalling (the scene is not drawn again
// for it). A window composed again without a new frame of the view (any widget's repaint) copies nothing.
// Lives as long as the view.
class SceneBackdrop : public QObject {
    Q_OBJECT
public:
    explicit SceneBackdrop(scene::render::SceneView &view);

    const QImage &latest() const { return latest_; }

    // Copies follow the view's frames at most this often.
    static constexpr int intervalMilliseconds = 100;

private:
    void capture();

    QPointer<scene::render::SceneView> view_;
    QTimer throttle_;
    QImage latest_;
    // The view's frame the latest copy, or the copy under way, shows.
    std::uint64_t copiedFrame_ = 0;
    bool capturing_ = false;
};
