/*
 * Words the outcome of an access request for the agent and carries it in an error. The texts also
 * say whether asking again makes sense, in step with the store, which refuses a declined target
 * until the person writes again.
 */
#include "Core/AccessRequests/AccessRequestAnswer.h"

namespace vosk {

// The phrase lands in mid-sentence, so it needs no capital and no full stop: "changing files in
// ~/x" with declined begins "The user did not allow changing files in ~/x." The withdrawn and busy
// texts leave it out.
QString textForAgent(AccessRequestAnswer answer, const QString& phrase)
{
    switch (answer) {
    case AccessRequestAnswer::allowed:
    case AccessRequestAnswer::allowedAlways:
        return QStringLiteral("Nothing was done about ") + phrase + u'.';
    case AccessRequestAnswer::declined:
        return QStringLiteral("The user did not allow ") + phrase
            + QStringLiteral(". That stands until they write again: do not ask again before, and carry on without it "
                             "or tell them what it was for.");
    case AccessRequestAnswer::unanswered:
        return QStringLiteral("The user did not answer within ten minutes, so nothing was done about ") + phrase
            + QStringLiteral(". Ask again only if the user wants it.");
    case AccessRequestAnswer::withdrawn:
        return QStringLiteral("Stopped.");
    case AccessRequestAnswer::busy:
        return QStringLiteral("This chat is already waiting for the user to answer another request. Wait for that "
                              "answer before asking for anything else.");
    case AccessRequestAnswer::declinedBefore:
        return QStringLiteral("The user already turned down ") + phrase
            + QStringLiteral(" in this chat, and that stands until they write again. Do not ask again; carry on "
                             "without it.");
    }
    return {};
}

// The phrase is fixed, so this error fits only the projects-folder question. The error code is the
// same for each answer; answer() tells them apart.
AccessRequestAnswerError::AccessRequestAnswerError(AccessRequestAnswer answer)
    : UserFacingError(textForAgent(answer, QStringLiteral("choosing where new projects go")),
                      QStringLiteral("access_request_not_allowed"))
    , m_answer(answer)
{
}

} // namespace vosk
