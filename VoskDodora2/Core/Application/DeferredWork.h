#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Work an object runs a moment later (a view's fallback, a gesture's hold),
// bound to the object so that it never runs once the object is gone.
namespace vosk::DeferredWork {

// Runs work after a delay; tests give their own to run it on virtual time.
using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

// Runs the work after the delay, only while the owner lives: through the
// schedule when one is given, else on a Qt timer of the owner's.
void runAfter(QObject* owner, const Schedule& schedule, std::chrono::milliseconds delay, std::function<void()> work);

} // namespace vosk::DeferredWork
