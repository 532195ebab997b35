#pragma once

#include "platform/runtime/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// Passes on at most one value per interval, always the latest: the first value goes out at once,
// values arriving within the interval are held and the newest is sent when the interval ends.
// Lives on the main thread.
template <class T>
class Throttle {
public:
    Throttle(Scheduler::Duration interval, std::function<void(const T &)> emit, Scheduler &scheduler = Scheduler::main())
        : interval_(interval), emit_(std::move(emit)), scheduler_(scheduler)
    {
    }

    void push(T value)
    {
        if (windowOpen_) {
            pending_ = std::move(value);
            return;
        }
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
    std::function<void(const T &)> emit_;
    Scheduler &scheduler_;
    QObject context_;   // pending window ends die with the throttle
    bool windowOpen_ = false;
    std::optional<T> pending_;
};
