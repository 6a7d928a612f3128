#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <optional>

namespace duzudevi {

// Ends the value on the main thread, for a value that must not end where it
// was last held (a serial queue cannot end from one of its own jobs). It ends
// inside the queued call, not with the call: Qt may destroy the call on the
// posting thread after the main thread has run it.
template<class Value>
void releaseOnMainThread(Value value)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::optional<Value>(std::move(value))]() mutable { held.reset(); },
        Qt::QueuedConnection);
}

} // namespace duzudevi
