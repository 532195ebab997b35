#pragma once

#include <QObject>

#include <functional>

// The way work reaches the main thread, where the application's state lives, from any thread.
namespace mainthread {

// Whether the calling thread is the application's main thread; false while no application exists.
bool isCurrent();

// Runs work on the main thread on a later turn of its event loop, also when called there, in the order
// posted. With a context (an object of the main thread), work whose context is destroyed before its turn
// is dropped.
void post(std::function<void()> work);
void post(QObject &context, std::function<void()> work);

// Runs work at once when called on the main thread, otherwise as post does.
void run(std::function<void()> work);

} // namespace mainthread
