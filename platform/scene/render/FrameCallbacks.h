#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace scene::render {

class FrameCallbacks;

// Keeps a frame callback registered; destroying or resetting it removes the callback. Outliving
// the list it came from is harmless.
class FrameCallbackToken {
public:
    FrameCallbackToken() = default;
    FrameCallbackToken(FrameCallbackToken &&other) noexcept;
    FrameCallbackToken &operator=(FrameCallbackToken &&other) noexcept;
    FrameCallbackToken(const FrameCallbackToken &) = delete;
    FrameCallbackToken &operator=(const FrameCallbackToken &) = delete;
    ~FrameCallbackToken() { reset(); }

    void reset();
    bool isActive() const { return !list_.expired(); }

private:
    friend class FrameCallbacks;
    struct Entries;
    FrameCallbackToken(std::weak_ptr<Entries> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<Entries> list_;
    std::uint64_t id_ = 0;
};

// Callbacks told the scene time of each frame, in the order they were added. A callback may add or
// remove callbacks; one removed during a call is not called after its removal.
class FrameCallbacks {
public:
    using Callback = std::function<void(double sceneTime)>;

    FrameCallbacks();

    [[nodiscard]] FrameCallbackToken add(Callback callback);
    void call(double sceneTime) const;
    bool isEmpty() const;
    // Called whenever a token's removal leaves the list empty (from inside that removal).
    void setEmptied(std::function<void()> emptied);

private:
    std::shared_ptr<FrameCallbackToken::Entries> entries_;
};

} // namespace scene::render
