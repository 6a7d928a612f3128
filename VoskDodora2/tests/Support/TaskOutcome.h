#pragma once

#include "Foundation/UserFacingError.h"

#include "RunTask.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

namespace vosk::testing {

// What a task that a test started and left running came to, once it ends.
template<class T>
struct TaskOutcome {
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;

    // The error's sentence, for failure messages; empty without one.
    std::string errorText() const
    {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return duzudevi::UserFacingError::descriptionOf(failure).toStdString();
        } catch (...) {
            return "an exception of another kind";
        }
    }

    // The error when it is one of this type.
    template<class Error>
    std::optional<Error> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const Error& typed) {
            return typed;
        } catch (...) {
            return std::nullopt;
        }
    }
};

template<class T>
QCoro::Task<> recordOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

// Starts the task without waiting for it; the outcome fills in when it ends.
template<class T>
std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    recordOutcome(std::move(task), outcome);
    return outcome;
}

// Waits for the task's end (a test failure when it does not come).
template<class T>
std::shared_ptr<TaskOutcome<T>> finished(std::shared_ptr<TaskOutcome<T>> outcome)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->finished; }));
    return outcome;
}

} // namespace vosk::testing
