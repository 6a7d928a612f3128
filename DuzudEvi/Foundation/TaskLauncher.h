#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace duzudevi {

// Starts a coroutine from synchronous code. Nothing it throws reaches the Qt
// event loop: failures are logged under the given action. The work is not
// started when the owner is already gone; after each co_await the work itself
// checks a QPointer to anything it touches.
void launchTask(QObject* owner, QString action, std::function<QCoro::Task<>()> work);

} // namespace duzudevi
