#pragma once

#include "Conversation/Card.h"
#include "Conversation/ConversationEntry.h"

#include <QHash>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace vosk {
class ChatViewModel;
}

// How a question card's pending answer is written and read: a free-text
// card keeps the text as typed, a single-choice card the chosen option's
// text, a multiple-choice card the chosen options' positions counted from
// 0, ascending and joined by "," ("0,2"). The chat's view model reads the
// same encoding when the answers are sent.
namespace vosk::FormCardAnswers {

enum class ChoiceStyle { radio, checkbox };

// Whether the card offers choices: a list of at least one option. A card
// with an empty option list asks for free text.
bool hasChoices(const duzudevi::Card& card);
ChoiceStyle choiceStyle(const duzudevi::Card& card);

// The positions a multiple-choice answer names: the pieces between commas,
// trimmed, read as decimal integers with an optional sign; pieces that do
// not read (letters, overflow, a lone sign) are skipped. Positions beyond
// the option list stay in the set; they select no row.
std::set<qint64> selectedIndices(const QString& pendingResponse);

// The answer after a tap on the multiple-choice row at the position: its
// position leaves the set or joins it, and the set is written anew, so
// pieces that did not read are dropped.
QString toggleChoice(const QString& pendingResponse, int index);

// The answer after a tap on the row at the position with the option's
// text: the option itself for a single choice (tapping it again keeps it),
// toggled for a multiple choice.
QString selectChoice(const duzudevi::Card& card, const QString& pendingResponse, int index, const QString& option);

// Whether the row at the position shows as chosen: by position for a
// multiple choice, by exact text for a single choice (two options of the
// same text are chosen together).
bool isSelected(const duzudevi::Card& card, const QString& pendingResponse, int index);

// Empty once white space and new lines are trimmed from both ends.
bool isBlank(const QString& text);
// A description is shown unless absent or the empty text (white space is
// shown, as an empty line).
bool showsDescription(const duzudevi::Card& card);
// A completed card shows its response unless it is absent or blank; then
// it shows "Skipped".
bool showsResponse(const std::optional<QString>& response);

// The pending answers of the chat's open question cards, kept by the chat
// screen until they are sent. Answers of cards that are no longer open are
// never sent.
class PendingAnswers {
public:
    QString answer(const QString& cardID) const { return m_answers.value(cardID); }
    void setAnswer(const QString& cardID, const QString& text);
    void clear() { m_answers.clear(); }

    // Whether Continue is enabled: some open card has a non-blank answer.
    bool hasResponses(const std::vector<duzudevi::ConversationEntry>& history) const;
    // The answers of the history's open cards, keyed by card id.
    QHash<QString, QString> openAnswers(const std::vector<duzudevi::ConversationEntry>& history) const;
    // The card under which Continue sits: the last open card of the history.
    static std::optional<QString> lastOpenCardID(const std::vector<duzudevi::ConversationEntry>& history);

    // Continue: hands the open cards' answers to the chat, which records
    // them and starts the agent's next turn, then forgets every answer.
    void send(ChatViewModel& chat);

private:
    QHash<QString, QString> m_answers;
};

} // namespace vosk::FormCardAnswers
