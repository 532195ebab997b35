/*
 * Delivers values to registered handlers and ties each registration to an object whose destruction
 * removes it. Subscribing adds a shared entry to the subject's list and returns a subscription
 * whose closure holds weak pointers to both. Sending copies the list under the mutex and runs the
 * handlers outside it.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Ends a subscription when destroyed (or when cancel() is called).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    // std::exchange leaves the source empty, so one registration is never cancelled by two owners.
    Subscription(Subscription &&other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        // The closure is taken out before it runs, so a second or re-entrant call finds nothing to
        // do.
        if (auto c = std::exchange(cancel_, {}))
            c();
    }

private:
    std::function<void()> cancel_;
};

// The subscriptions a module holds; released together on teardown.
class SubscriptionSet {
public:
    void insert(Subscription s) { items_.push_back(std::move(s)); }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
};

// A publish-only stream: send() delivers synchronously on the sender's thread, to every current
// subscriber in subscription order. Subscribing or cancelling from inside a handler is allowed;
// a cancelled handler is not called again.
template <class T>
class Subject {
public:
    Subscription subscribe(std::function<void(const T &)> handler)
    {
        auto entry = std::make_shared<Entry>(std::move(handler));
        {
            std::lock_guard lock(state_->mutex);
            state_->entries.push_back(entry);
        }
        // Weak pointers let a subscription outlive its subject: if the state is gone, cancelling
        // does nothing.
        std::weak_ptr<State> weakState = state_;
        return Subscription([weakState, weakEntry = std::weak_ptr<Entry>(entry)] {
            auto state = weakState.lock();
            auto entry = weakEntry.lock();
            if (!state || !entry)
                return;
            // Also stops a send() whose snapshot already holds this entry.
            entry->active = false;
            // Released before the local entry, so the handler's captures, if freed here, are
            // destroyed outside the mutex.
            std::lock_guard lock(state->mutex);
            std::erase(state->entries, entry);
        });
    }

    void send(const T &value) const
    {
        // Handlers can lock the mutex again through subscribe() or cancel(). One subscribed during
        // the loop misses this value.
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(state_->mutex);
            snapshot = state_->entries;
        }
        for (const auto &entry : snapshot)
            if (entry->active)
                entry->handler(value);
    }

    std::size_t subscriberCount() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->entries.size();
    }

private:
    struct Entry {
        explicit Entry(std::function<void(const T &)> h) : handler(std::move(h)) {}
        std::function<void(const T &)> handler;
        std::atomic<bool> active{true};
    };
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
