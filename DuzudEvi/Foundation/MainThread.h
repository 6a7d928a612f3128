#pragma once

#include <QCoreApplication>
#include <QThread>

namespace duzudevi {

// Whether the caller runs on the application's main thread; true before
// an application exists, as in tests of plain functions.
inline bool isOnMainThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace duzudevi
