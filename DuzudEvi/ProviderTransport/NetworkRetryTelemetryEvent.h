#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace duzudevi {

// One report of a loop's retries after network errors, for the caller's
// connection telemetry.
struct NetworkRetryTelemetryEvent {
    enum class Kind {
        // A retry was scheduled.
        started,
        // A request succeeded after one or more retries.
        succeeded,
    };

    Kind kind = Kind::started;
    // started: the number of this retry, from 1. succeeded: the retries used.
    int attempt = 0;
    // How many retries the ladder has.
    int maxAttempts = 0;
    qint64 round = 0;
    // started only: the whole seconds of the wait.
    std::optional<int> delaySeconds;
    // started only: what went wrong, as the person reads it.
    std::optional<QString> reason;

    bool operator==(const NetworkRetryTelemetryEvent&) const = default;
};

template<>
struct EnumStrings<NetworkRetryTelemetryEvent::Kind> {
    static constexpr std::array values{
        std::pair{NetworkRetryTelemetryEvent::Kind::started, std::string_view("started")},
        std::pair{NetworkRetryTelemetryEvent::Kind::succeeded, std::string_view("succeeded")},
    };
};

} // namespace duzudevi
