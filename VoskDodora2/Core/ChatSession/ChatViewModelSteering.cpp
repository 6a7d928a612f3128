/*
 * Lets the person write to a turn that is already running. sendSteer queues the draft, and the
 * queue is emptied when the chat's own run or a sub-agent's run asks for messages. What a
 * sub-agent took is also kept aside, so that the chat's own request hears of it at its next
 * asking. Messages that nobody took go back into the draft through returnPendingSteers.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/ChatSession/ChatSteers.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"
#include "Text/CharacterLimit.h"

#include <cmath>

namespace vosk {

namespace {

const QString deliveredToTurn = QStringLiteral("chat");
const QString deliveredToAgentRun = QStringLiteral("agent_run");

// Tells the chat's own request about a message that a sub-agent took.
QString forwardedNote(const ChatViewModel::ForwardedSteer& steer)
{
    // The name is lowered to read inside the sentence: an agent named "Explorer" gives "This
    // reached the explorer you started".
    return steer.text + QStringLiteral("\n\n(This reached the ") + steer.agentName.toLower()
        + QStringLiteral(" you started while it was working, and it took it into account.)");
}

QStringList textsOf(const std::vector<ChatSteer>& steers)
{
    QStringList texts;
    for (const ChatSteer& steer : steers)
        texts.append(steer.text);
    return texts;
}

} // namespace

bool ChatViewModel::canSteer() const
{
    return m_isProcessing && !m_isCompacting && m_activeRunID && !m_draft.text().trimmed().isEmpty();
}

bool ChatViewModel::sendSteer(QUuid id)
{
    if (!canSteer())
        return false;
    const QString text = m_draft.text().trimmed();
    m_draft.setText(QString());
    auto steers = m_pendingSteers;
    steers.push_back(ChatSteer{id, text, duzudevi::Date::now()});
    setPendingSteers(std::move(steers));

    forgetDeclines();
    trackEvent(AnalyticsEvent::chatSteerSent,
               {{QStringLiteral("prompt_length"), duzudevi::characterCount(text)},
                {QStringLiteral("pending_count"), qsizetype(m_pendingSteers.size())},
                {QStringLiteral("round"), m_agentRound},
                {QStringLiteral("provider"), chatProviderName()}});
    return true;
}

QStringList ChatViewModel::takeSteersForTurn(const QUuid& runID)
{
    // An outdated run is turned away before anything is taken, so the messages stay for the
    // current run.
    if (!isCurrentRun(runID))
        return {};
    QStringList texts;
    // Exchange empties the list, so a forwarded message is noted only once, ahead of those still
    // pending.
    for (const ForwardedSteer& steer : std::exchange(m_steersForwardedToRuns, {}))
        texts.append(forwardedNote(steer));
    return texts + deliverPendingSteers(deliveredToTurn);
}

QStringList ChatViewModel::steersForAgentRun(const QUuid& runID, const QString& agentName)
{
    if (!m_isProcessing || !isCurrentRun(runID))
        return {};
    const QStringList texts = deliverPendingSteers(deliveredToAgentRun);
    // Kept so that the next takeSteersForTurn can tell the chat's own request what the sub-agent
    // was told.
    for (const QString& text : texts)
        m_steersForwardedToRuns.push_back({text, agentName});
    return texts;
}

QStringList ChatViewModel::deliverPendingSteers(const QString& target)
{
    if (m_pendingSteers.empty())
        return {};
    // Copied because the queue is cleared below, while the texts and the first sending time are
    // still needed.
    const std::vector<ChatSteer> steers = m_pendingSteers;
    const auto now = duzudevi::Date::now();
    const auto& history = m_chat->conversationHistory();
    // The delivery is recorded against the time of the last chat entry, so with no entry nothing
    // is saved.
    if (!history.empty())
        ChatSteers::shared().save(m_threadID, ChatSteers::recordDelivered(steers, history.back().timestamp(), now));
    setPendingSteers({});
    // The wait is measured from the message queued first and cut to whole seconds: 4.9 is sent as
    // 4.
    trackEvent(AnalyticsEvent::chatSteerDelivered,
               {{QStringLiteral("message_count"), qsizetype(steers.size())},
                {QStringLiteral("waited_seconds"), qint64(std::trunc(now.secondsSince(steers.front().sentAt)))},
                {QStringLiteral("delivered_to"), target},
                {QStringLiteral("round"), m_agentRound},
                {QStringLiteral("provider"), chatProviderName()}});
    return textsOf(steers);
}

void ChatViewModel::returnPendingSteers(const QString& reason)
{
    // Forwarded messages are dropped rather than returned, since a sub-agent has already taken
    // them.
    m_steersForwardedToRuns.clear();
    if (m_pendingSteers.empty())
        return;
    // Pending messages come first, in the order sent, and the current draft last: "a" and "b" with
    // a draft of "c" become three paragraphs, a, b, c.
    QStringList parts = textsOf(m_pendingSteers);
    const QString draft = m_draft.text().trimmed();
    if (!draft.isEmpty())
        parts.append(draft);
    m_draft.setText(parts.join(QStringLiteral("\n\n")));
    const qsizetype returned = qsizetype(m_pendingSteers.size());
    setPendingSteers({});
    trackEvent(AnalyticsEvent::chatSteerReturned,
               {{QStringLiteral("message_count"), returned}, {QStringLiteral("reason"), reason}});
}

QString ChatViewModel::chatProviderName() const
{
    return duzudevi::enumToString(ChatModelPicks::shared().pick(m_threadID).provider);
}

} // namespace vosk
