#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace radureriredad {

// Starts a coroutine that nobody awaits, from the calling thread's event
// loop once the caller has returned (so it never runs under the caller's
// locks); it then runs on by itself. Its end is its owner's to hear through what
// the work itself settles; a failure that escapes is logged through the
// default logger under the action, and a cancellation ends it quietly.
void startUnstructuredTask(QString action, std::function<QCoro::Task<>()> work);

} // namespace radureriredad
