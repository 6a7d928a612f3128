#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk {

// How a question put to the person ended, or why it was never put.
enum class AccessRequestAnswer {
    // Allow, for this time: the caller records a per-chat approval where it keeps one.
    allowed,
    // Always Allow: the caller adds a standing grant.
    allowedAlways,
    // Don't Allow (or Not Now); the target stays declined in the chat until the person writes.
    declined,
    // Ten minutes passed without an answer.
    unanswered,
    // Ended without an answer: cancelled, the chat's turn ended, or withdrawn by a caller.
    withdrawn,
    // Not asked: the chat already has a pending request.
    busy,
    // Not asked: the person declined the same target in this chat since they last wrote.
    declinedBefore,
};

// The sentence the model is told after an answer that does not let the
// action go ahead; `phrase` names what was asked ("changing files in ~/x").
QString textForAgent(AccessRequestAnswer answer, const QString& phrase);

// The failure of a question whose answer did not give what was asked for.
class AccessRequestAnswerError : public duzudevi::UserFacingError {
public:
    explicit AccessRequestAnswerError(AccessRequestAnswer answer);

    AccessRequestAnswer answer() const { return m_answer; }

private:
    AccessRequestAnswer m_answer;
};

} // namespace vosk
