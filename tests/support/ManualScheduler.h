/*
 * Holds work in a map ordered by due time and runs it inside advance(), on the caller's thread, so
 * tests need no real waiting.
 */
#pragma once

#include "platform/runtime/Scheduler.h"

#include <QPointer>

#include <map>

// A scheduler whose clock only moves when a test advances it; due work runs in time order.
class ManualScheduler final : public Scheduler {
public:
    TimePoint now() const override { return now_; }

    void after(Duration delay, QObject *context, std::function<void()> work) override
    {
        pending_.emplace(now_ + delay, Item{QPointer<QObject>(context), std::move(work)});
    }

    void advance(Duration by)
    {
        const TimePoint until = now_ + by;
        while (!pending_.empty() && pending_.begin()->first <= until) {
            // Taken out before it runs, so the work may call after() itself: when advancing from 0
            // by 100, work due at 30 that asks for 50 more runs at 80 in the same call.
            auto node = pending_.extract(pending_.begin());
            now_ = node.key();
            // Work whose context was destroyed is dropped.
            if (node.mapped().context)
                node.mapped().work();
        }
        now_ = until;
    }

    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Item {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    TimePoint now_{};
    std::multimap<TimePoint, Item> pending_;
};
