/*
 * Turns a time limit into a repeatable check and words the error it throws.
 */
#include "RADurerirEdad/Async/PollDeadline.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <chrono>

namespace radureriredad {

std::function<void()> PollDeadline::start() const
{
    // Computed once, so every run of the check measures against the same end; a limit of 0 throws
    // on the first run.
    const auto end = clock() + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(timeout));
    const PollDeadline deadline = *this;
    return [end, deadline] {
        if (deadline.clock() >= end)
            throw PollTimeoutError(deadline);
    };
}

// The base class reads the deadline for its message before m_deadline moves it away.
PollTimeoutError::PollTimeoutError(PollDeadline deadline)
    : UserFacingError(QStringLiteral("Timed out after ") + doubleText(deadline.timeout)
                          + QStringLiteral(" seconds waiting for ") + deadline.waitingFor,
                      QStringLiteral("poll_timeout"))
    , m_deadline(std::move(deadline))
{
}

} // namespace radureriredad
