#pragma once

#include "platform/runtime/Scheduler.h"

#include <QObject>

#include <functional>
#include <optional>

// Passes on a value only once the interval has gone by without a newer one; each value restarts
// the wait and replaces the one held. Lives on the main thread.
template <class T>
class Debounce {
public:
    Debounce(Scheduler::Duration interval, std::function<void(const T &)> emit,
             Scheduler &scheduler = Scheduler::main())
        : interval_(interval), emit_(std::move(emit)), scheduler_(scheduler)
    {
    }

    void push(T value)
    {
        pending_ = std::move(value);
        // Only the wait started last may pass the value on.
        const auto wait = ++waits_;
        scheduler_.after(interval_, &context_, [this, wait] {
            if (wait != waits_ || !pending_)
                return;
            T value = std::move(*pending_);
            pending_.reset();
            emit_(value);
        });
    }

    bool isWaiting() const { return pending_.has_value(); }

private:
    Scheduler::Duration interval_;
    std::function<void(const T &)> emit_;
    Scheduler &scheduler_;
    QObject context_; // waits still running die with the debounce
    quint64 waits_ = 0;
    std::optional<T> pending_;
};
