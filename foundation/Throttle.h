#pragma once

#include "platform/runtime/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// Whether the first value of a burst goes out at once (leading) or is held like the rest, so that only
// the latest of the interval goes out when it ends (trailing).
enum class ThrottleEdge { leading, trailing };

// Passes on at most one value per interval, always the latest: values arriving within the interval
// are held and the newest is sent when the interval ends; on the leading edge the value that opens
// the interval goes out at once. Lives on the main thread.
template <class T>
class Throttle {
public:
    Throttle(Scheduler::Duration interval, ThrottleEdge edge, std::function<void(const T &)> emit,
             Scheduler &scheduler = Scheduler::main())
        : interval_(interval), edge_(edge), emit_(std::move(emit)), scheduler_(scheduler)
    {
    }

    void push(T value)
    {
        if (windowOpen_) {
            pending_ = std::move(value);
            return;
        }
        if (edge_ == ThrottleEdge::trailing)
            pending_ = std::move(value);
        else
            emit_(value);
        openWindow();
    }

private:
    void openWindow()
    {
        windowOpen_ = true;
        scheduler_.after(interval_, &context_, [this] {
            windowOpen_ = false;
            if (pending_) {
                T value = std::move(*pending_);
                pending_.reset();
                emit_(value);
                openWindow();
            }
        });
    }

    Scheduler::Duration interval_;
    ThrottleEdge edge_;
    std::function<void(const T &)> emit_;
    Scheduler &scheduler_;
    QObject context_; // pending window ends die with the throttle
    bool windowOpen_ = false;
    std::optional<T> pending_;
};
