/*
 * Derives the card's wording and button meanings from a question, without state of its own. A form
 * leads to Answer, an unopened page to Open and an opened page to Done.
 */
#include "Screens/Integrations/IntegrationQuestionBarState.h"

namespace vosk {

using Action = IntegrationQuestionStore::Response::Action;

QString IntegrationQuestionBarState::hostOf(const QUrl& url)
{
    // A mailto address has no host, for example, so it is shown whole.
    return url.host().isEmpty() ? url.toString() : url.host();
}

IntegrationQuestionBarState IntegrationQuestionBarState::of(const IntegrationQuestionStore::Question& question)
{
    const QString& message = question.elicitation.message();
    const QString waitingDetail = message.isEmpty() ? QStringLiteral("It needs an answer to go on.") : message;
    const auto* page = std::get_if<duzudevi::MCPElicitation::Url>(&question.elicitation.value);
    // Not a page question, so there is no host to name and the form takes the answer.
    if (!page)
        return {question.integrationName + QStringLiteral(" asks"), waitingDetail, QStringLiteral("Decline"),
                QStringLiteral("Answer"), Primary::answer};
    const QString host = hostOf(page->url);
    if (!question.isPageOpened)
        return {question.integrationName + QStringLiteral(" wants to open ") + host, waitingDetail,
                QStringLiteral("Decline"), QStringLiteral("Open"), Primary::open};
    return {QStringLiteral("Finished on ") + host + u'?',
            QStringLiteral("Tap Done once you have finished there, and ") + question.integrationName
                + QStringLiteral(" goes on."),
            QStringLiteral("Cancel"), QStringLiteral("Done"), Primary::done};
}

Action IntegrationQuestionBarState::secondaryAction(const IntegrationQuestionStore::Question& question)
{
    // Matches the secondary label that of() gives a page question: Decline before opening, Cancel
    // after it. Change both together.
    return question.isPageOpened ? Action::cancel : Action::decline;
}

bool IntegrationQuestionBarState::isOpenable(const QUrl& url)
{
    // The comparison is with whole scheme names, so a file address is refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http" || scheme == u"mailto");
}

} // namespace vosk
