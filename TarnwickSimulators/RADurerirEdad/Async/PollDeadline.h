#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>
#include <functional>

namespace radureriredad {

// A time limit and what is awaited, for the message when it passes.
struct PollDeadline {
    double timeout = 0;
    QString waitingFor;

    // Fixes the end on the boot clock now; the check throws PollTimeoutError
    // once the end is reached and does nothing before.
    std::function<void()> start() const;

    bool operator==(const PollDeadline&) const = default;
};

class PollTimeoutError : public duzudevi::UserFacingError {
public:
    explicit PollTimeoutError(PollDeadline deadline);

    const PollDeadline& deadline() const { return m_deadline; }

private:
    PollDeadline m_deadline;
};

} // namespace radureriredad
