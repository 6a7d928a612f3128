#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/UserFacingError.h"

#include <QString>
#include <functional>

namespace radureriredad {

// A time limit and what is awaited, for the message when it passes.
struct PollDeadline {
    double timeout = 0;
    QString waitingFor;
    // The clock the limit is measured on; tests give one they move.
    duzudevi::BootClock::Source clock = duzudevi::BootClock::now;

    // Fixes the end on the clock now; the check throws PollTimeoutError
    // once the end is reached and does nothing before.
    std::function<void()> start() const;

    // Two deadlines are alike by what they wait for and how long, whatever clock reads them.
    bool operator==(const PollDeadline& other) const { return timeout == other.timeout && waitingFor == other.waitingFor; }
};

class PollTimeoutError : public duzudevi::UserFacingError {
public:
    explicit PollTimeoutError(PollDeadline deadline);

    const PollDeadline& deadline() const { return m_deadline; }

private:
    PollDeadline m_deadline;
};

} // namespace radureriredad
