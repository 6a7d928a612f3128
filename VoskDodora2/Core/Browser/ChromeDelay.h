#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// The short waits of the browser's chrome (a hold, the end of a drop), bound
// to the object that waits so that none runs once it is gone.
namespace vosk::ChromeDelay {

// Runs work after a delay; tests give their own to run it on virtual time.
using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

// Runs the work after the delay, only while the owner lives: through the
// schedule when one is given, else on a Qt timer of the owner's.
void runAfter(QObject* owner, const Schedule& schedule, std::chrono::milliseconds delay, std::function<void()> work);

} // namespace vosk::ChromeDelay
