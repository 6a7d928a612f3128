#pragma once

#include <QCoroTask>

namespace vosk::testing {

// A task without a value as one that gives true once it ends, so that
// startTask and finished can follow it.
inline QCoro::Task<bool> completion(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace vosk::testing
