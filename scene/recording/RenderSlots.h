#pragma once

#include <deque>
#include <functional>
#include <utility>

// How many renders may be in flight at once. A render asks for a slot and starts when it gets one;
// later requests wait in the order made. A slot is held by a Slot value and given back when that value
// goes, so no way out of a render keeps it. Main thread.
class RenderSlots {
public:
    static constexpr int capacity = 3;

    class Slot {
    public:
        Slot() = default;
        Slot(Slot &&other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Slot &operator=(Slot &&other) noexcept;
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;
        ~Slot() { release(); }

        bool isHeld() const { return owner_; }
        void release();

    private:
        friend class RenderSlots;
        explicit Slot(RenderSlots *owner) : owner_(owner) {}
        RenderSlots *owner_ = nullptr;
    };

    // The slots every renderer shares.
    static RenderSlots &shared();

    // Calls start with a slot now when one is free, else once one is given back (from the event loop,
    // never from inside the release).
    void request(std::function<void(Slot)> start);

    int inFlight() const { return inFlight_; }
    int waiting() const { return int(waiting_.size()); }

private:
    void release();
    void startWaiting();

    int inFlight_ = 0;
    std::deque<std::function<void(Slot)>> waiting_;
};
