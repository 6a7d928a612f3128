/*
 * Reads and writes pending answers as plain strings and holds them by card id until they are sent.
 * Toggling and the multiple-choice selection test both parse through selectedIndices, so they
 * agree on what a string names. Entries of cards that have since closed stay in the map; the
 * queries filter them out by walking the history they are given.
 */
#include "Screens/Transcript/FormCardAnswers.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Storage/ChatModel.h"

#include <QStringList>

namespace vosk::FormCardAnswers {

bool hasChoices(const duzudevi::Card& card)
{
    return card.type.options && !card.type.options->isEmpty();
}

ChoiceStyle choiceStyle(const duzudevi::Card& card)
{
    return card.type.multiSelect ? ChoiceStyle::checkbox : ChoiceStyle::radio;
}

std::set<qint64> selectedIndices(const QString& pendingResponse)
{
    // The set drops duplicates and sorts, so "2, x,0,2" reads as 0 and 2.
    std::set<qint64> indices;
    for (const QString& rawPiece : pendingResponse.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString piece = rawPiece.trimmed();
        if (piece.isEmpty())
            continue;
        bool isNumber = false;
        const qint64 index = piece.toLongLong(&isNumber, 10);
        if (isNumber)
            indices.insert(index);
    }
    return indices;
}

QString toggleChoice(const QString& pendingResponse, int index)
{
    std::set<qint64> indices = selectedIndices(pendingResponse);
    // erase returns how many it removed, so zero means the position was not chosen yet. "2,0" with
    // index 1 becomes "0,1,2"; taking out the last position leaves an empty string, which counts
    // as blank.
    if (!indices.erase(index))
        indices.insert(index);
    QStringList pieces;
    for (const qint64 chosen : indices)
        pieces.append(QString::number(chosen));
    return pieces.join(QLatin1Char(','));
}

QString selectChoice(const duzudevi::Card& card, const QString& pendingResponse, int index, const QString& option)
{
    if (choiceStyle(card) == ChoiceStyle::checkbox)
        return toggleChoice(pendingResponse, index);
    return option;
}

bool isSelected(const duzudevi::Card& card, const QString& pendingResponse, int index)
{
    if (choiceStyle(card) == ChoiceStyle::checkbox)
        return selectedIndices(pendingResponse).contains(index);
    const auto& options = card.type.options;
    // The bounds are tested before at(), which requires a valid index.
    return options && index >= 0 && index < options->size() && pendingResponse == options->at(index);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool showsDescription(const duzudevi::Card& card)
{
    return card.description && !card.description->isEmpty();
}

bool showsResponse(const std::optional<QString>& response)
{
    return response && !isBlank(*response);
}

namespace {

// Visits in history order, which lastOpenCardID relies on: each visit overwrites the one before,
// so the last open card remains.
template <class Visit>
void forEachOpenCard(const std::vector<duzudevi::ConversationEntry>& history, Visit visit)
{
    for (const auto& entry : history)
        if (const auto* form = entry.as<duzudevi::ConversationEntry::FormCard>(); form && !form->isCompleted)
            visit(form->card);
}

} // namespace

void PendingAnswers::setAnswer(const QString& cardID, const QString& text)
{
    m_answers.insert(cardID, text);
}

bool PendingAnswers::hasResponses(const std::vector<duzudevi::ConversationEntry>& history) const
{
    bool found = false;
    forEachOpenCard(history, [&](const duzudevi::Card& card) { found = found || !isBlank(answer(card.id)); });
    return found;
}

QHash<QString, QString> PendingAnswers::openAnswers(const std::vector<duzudevi::ConversationEntry>& history) const
{
    QHash<QString, QString> open;
    forEachOpenCard(history, [&](const duzudevi::Card& card) {
        // An answer set and then emptied is still included, as empty text; a card never answered
        // has no entry.
        if (m_answers.contains(card.id))
            open.insert(card.id, m_answers.value(card.id));
    });
    return open;
}

std::optional<QString> PendingAnswers::lastOpenCardID(const std::vector<duzudevi::ConversationEntry>& history)
{
    std::optional<QString> last;
    forEachOpenCard(history, [&](const duzudevi::Card& card) { last = card.id; });
    return last;
}

void PendingAnswers::send(ChatViewModel& chat)
{
    // Collected before answerForm, so the filter sees the cards that are open at the moment of
    // sending. Clearing comes last and also drops leftovers of closed cards.
    const QHash<QString, QString> answers = openAnswers(chat.chat()->conversationHistory());
    chat.answerForm(answers);
    clear();
}

} // namespace vosk::FormCardAnswers
