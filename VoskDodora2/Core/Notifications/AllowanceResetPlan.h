#pragma once

#include <QDateTime>

namespace vosk {

// What a reading of the allowance wants of its reset notification.
struct AllowanceResetPlan {
    enum class Kind {
        // One notification pending for the refill at `at`.
        schedule,
        // No notification wanted.
        cancel,
        // The allowance is full now.
        full,
        // Nothing changes.
        leave,
    };

    Kind kind = Kind::leave;
    // The refill moment of a schedule plan.
    QDateTime at;

    static AllowanceResetPlan schedule(QDateTime refill) { return {Kind::schedule, std::move(refill)}; }
    static AllowanceResetPlan cancel() { return {Kind::cancel, {}}; }
    static AllowanceResetPlan full() { return {Kind::full, {}}; }
    static AllowanceResetPlan leave() { return {Kind::leave, {}}; }

    bool operator==(const AllowanceResetPlan& other) const
    {
        return kind == other.kind && (kind != Kind::schedule || at == other.at);
    }
};

} // namespace vosk
