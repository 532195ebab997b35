#pragma once

#include "platform/scene/TimingMode.h"

#include <functional>

namespace scene {

// Groups changes of animatable properties (node position, orientation, scale and opacity, camera field
// of view and orthographic scale). Inside a transaction whose animation duration is above zero such a
// change sets the model value at once and animates the presented value from where it was.
//
// Transactions are per thread and nest: begin() opens one that starts with the enclosing one's
// duration and timing (duration 0, linear timing at the top level); commit() closes the innermost one. Setting a duration, timing or completion
// with none open opens the thread's implicit transaction, which commits on flush(), at the next
// Scene::update() on that thread, or when the thread's event loop next runs.
//
// A transaction's completion block runs once every animation started in it (and in the transactions
// nested in it) has ended, on the thread that calls Scene::update(); at once on commit when nothing
// is left to wait for.
class Transaction {
public:
    static void begin();
    static void commit();
    static void flush();

    // The duration changes animate with: 0 while animations are disabled.
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    // While on, every change in this transaction and those nested in it takes effect at once, whatever
    // duration they set.
    static bool disablesAnimations();
    static void setDisablesAnimations(bool disables);
    static TimingMode timingMode();
    static void setTimingMode(TimingMode mode);
    static void setCompletionBlock(std::function<void()> completion);

    // A process-wide recursive lock around changes shared with other threads; safe when nested.
    static void lock();
    static void unlock();

    // Records that an animation started in the current transaction ends at endTime (scene seconds).
    static void noteAnimationEnd(double endTime);
    // Runs the completion blocks that are due at now.
    static void runDueCompletions(double now);

    // The latest end (scene seconds) of any animation started so far, on any thread.
    static double animationsEnd();
    // Whether completion blocks wait for their animations to end.
    static bool hasPendingCompletions();
};

} // namespace scene
