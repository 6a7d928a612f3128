/*
 * Records a person's answers to the chat's open form cards and starts a turn from them. The
 * answers are checked and shaped one by one against their cards, then the remaining cards are
 * closed and a request is built from the updated history. The turn itself waits until the provider
 * is ready.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"

#include <algorithm>

namespace vosk {

namespace {

const QString answeredQuestionsEntry = QStringLiteral("Answered follow-up questions");

// The options named by comma-separated numbers, lowest number first;
// pieces that are no number or name no option are left out.
QStringList chosenOptions(const QString& answer, const QStringList& options)
{
    std::vector<qint64> numbers;
    for (const QString& piece : answer.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const qint64 number = piece.trimmed().toLongLong(&isNumber, 10);
        if (isNumber)
            numbers.push_back(number);
    }
    // Sorting makes the result follow the order of the options, whatever order was typed.
    std::sort(numbers.begin(), numbers.end());
    QStringList chosen;
    // Numbers count from zero: with options A, B and C, the answer "2, 0, 7" gives A and C.
    for (const qint64 number : numbers)
        if (number >= 0 && number < options.size())
            chosen.append(options[qsizetype(number)]);
    return chosen;
}

} // namespace

// Gives nothing for a blank answer, a card that isn't open, or a multi-select answer that names no
// valid option. Other cards take the trimmed answer as it is, without a comparison with their
// options.
std::optional<QString> ChatViewModel::answerText(const QString& cardID, const QString& rawAnswer) const
{
    const QString answer = rawAnswer.trimmed();
    if (answer.isEmpty())
        return std::nullopt;
    const auto open = m_chat->openFormCards();
    const auto card = std::find_if(open.begin(), open.end(), [&](const auto& entry) { return entry.card.id == cardID; });
    if (card == open.end())
        return std::nullopt;
    const auto& type = card->card.type;
    if (!type.options || !type.multiSelect)
        return answer;
    const QStringList chosen = chosenOptions(answer, *type.options);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.join(QStringLiteral(", "));
}

int ChatViewModel::recordFormAnswers(const FormAnswers& answers)
{
    int recorded = 0;
    for (auto answer = answers.cbegin(); answer != answers.cend(); ++answer) {
        const auto text = answerText(answer.key(), answer.value());
        if (!text)
            continue;
        m_chat->completeFormCard(answer.key(), *text);
        ++recorded;
    }
    return recorded;
}

void ChatViewModel::answerForm(const FormAnswers& answers)
{
    if (m_isProcessing)
        return;
    const int recorded = recordFormAnswers(answers);
    // Without a usable answer the cards stay open and no turn starts.
    if (recorded < 1)
        return;
    // Must follow the recording, because answerText accepts open cards only, and must precede the
    // reading of the history below.
    m_chat->completeOpenFormCards();
    forgetDeclines();
    trackEvent(AnalyticsEvent::chatSubmitted,
               {{QStringLiteral("prompt_length"), 0},
                {QStringLiteral("conversation_entry_count"), m_chat->entryCount()},
                {QStringLiteral("source"), QStringLiteral("form_card")},
                {QStringLiteral("form_response_count"), recorded},
                {QStringLiteral("provider"), duzudevi::enumToString(ChatModelPicks::shared().pick(m_threadID).provider)}});

    // The answers reach the model through the answered cards of the history.
    const auto request = duzudevi::ResumableChatRequest::beginning(m_chat->conversationHistory(), std::nullopt,
                                                                   answeredQuestionsEntry);
    // The chat may be gone by the time the provider is ready; the pointer is then null and nothing
    // starts.
    const QPointer<ChatViewModel> self(this);
    startWhenProviderReady(
        [self, request] {
            if (self)
                self->processTurn(std::nullopt, {}, request.conversationHistory, request, true);
        },
        {});
}

} // namespace vosk
