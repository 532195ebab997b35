/*
 * Replaces the scene's modules with recorders that share one log, so a test can check which module
 * receives which event, and on which thread. A module subscribes in setup() and drops its
 * subscriptions in teardown(); in between, its callbacks append to the log under the log's mutex.
 * The log and the scheduler are held by reference and must outlive the modules.
 */
#pragma once

#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "foundation/Subject.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What one subscriber received: who, which value (its description), on which thread.
struct Delivery {
    std::string receiver;
    SpatialEventBridge::Case kind;
    std::string value;
    std::thread::id thread;
};

// Deliveries and module calls from any thread, in the order they happened.
class DeliveryLog {
public:
    void add(const std::string &receiver, const SpatialEventBridge &value)
    {
        std::lock_guard lock(mutex_);
        // The thread id is taken inside the callback, so it names the thread that delivered the
        // value, not the one that sent it.
        deliveries_.push_back({receiver, value.kind(), value.description().toStdString(), std::this_thread::get_id()});
    }
    void call(const std::string &what)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({what, std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so a test can go through it while other threads still
    // add deliveries.
    std::vector<Delivery> deliveries() const
    {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }
    std::vector<std::pair<std::string, std::thread::id>> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        deliveries_.clear();
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    // Deliveries and calls are kept in separate lists: each has its own order, and nothing records
    // how the two interleave.
    std::vector<Delivery> deliveries_;
    std::vector<std::pair<std::string, std::thread::id>> calls_;
};

// A stand-in scene module that subscribes to the cases a real module serves and records what it
// receives; its throttled deliveries are recorded under its name plus "~".
class RecordingModule final : public SpatialModule {
public:
    using Throttled = spatial_events::Throttling;

    RecordingModule(std::string name, DeliveryLog &log, EventCaseSet cases, std::optional<Throttled> throttled,
                    Scheduler &scheduler)
        : name_(std::move(name)), log_(log), cases_(cases), throttled_(throttled), scheduler_(scheduler)
    {
    }

    void setup(scene::render::SceneView *, Spatial &spatial) override
    {
        log_.call("setup " + name_);
        subscriptions_.insert(spatial_events::sink(
            spatial.event(), cases_, [this](const SpatialEventBridge &value) { log_.add(name_, value); }));
        // A second, independent subscription: a case in both sets can be logged twice, under
        // "model" and under "model~".
        if (throttled_)
            subscriptions_.insert(spatial_events::throttledSink(
                spatial.event(), *throttled_, [this](const SpatialEventBridge &value) { log_.add(name_ + "~", value); },
                scheduler_));
    }

    void teardown() override
    {
        log_.call("teardown " + name_);
        subscriptions_.clear();
    }

private:
    std::string name_;
    DeliveryLog &log_;
    EventCaseSet cases_;
    std::optional<Throttled> throttled_;
    Scheduler &scheduler_;
    // Declared last, so it is destroyed first, while the name and the log reference used by the
    // callbacks still exist.
    SubscriptionSet subscriptions_;
};

// The eight stand-ins with the real modules' subscriptions, in the hub's order.
inline Spatial::Modules recordingModules(DeliveryLog &log, Scheduler &scheduler)
{
    namespace sc = served_cases;
    // Leaving out the last argument gives an empty optional, so that module gets no throttled
    // subscription.
    auto make = [&](const char *name, EventCaseSet cases, std::optional<RecordingModule::Throttled> throttled = {}) {
        return std::make_unique<RecordingModule>(name, log, cases, throttled, scheduler);
    };
    return Spatial::Modules{
        .model = make("model", sc::model, sc::modelThrottled),
        .environment = make("environment", sc::environment, sc::environmentThrottled),
        .camera = make("camera", sc::camera),
        .context = make("context", sc::context),
        .materials = make("materials", sc::materials),
        .asset = make("asset", sc::asset),
        .media = make("media", sc::media),
        .tourModule = make("tour", sc::tour),
    };
}

// A value of the case with a default payload.
template <std::size_t I = 0>
SpatialEventBridge defaultEvent(SpatialEventBridge::Case kind)
{
    // Turns the run-time case into a compile-time index by trying 0, 1, 2 and so on: for case 2
    // the first two steps recurse and the third builds alternative 2. This relies on the cases
    // being numbered in the order of the payload's alternatives. The last index is taken without a
    // comparison, which ends the recursion.
    if constexpr (I + 1 < SpatialEventBridge::caseCount) {
        if (static_cast<std::size_t>(kind) != I)
            return defaultEvent<I + 1>(kind);
    }
    return SpatialEventBridge(std::variant_alternative_t<I, SpatialEventBridge::Payload>{});
}
