/*
 * Adds user text to a running conversation, either as a further block of the last message or as a
 * new user message. appendSteering() filters the texts, has steeringText() word them and then
 * picks the place, while the integration probe always becomes a message of its own.
 * shouldSendIntegrationProbe() merely answers from its arguments, so the caller has to keep the
 * round count and the flag that a probe went out.
 */
#include "AgentLoop/SteeringMessages.h"

#include "Json/UntypedJson.h"
#include "WireFormats/LoopMessages.h"

#include <algorithm>

namespace duzudevi::SteeringMessages {

namespace {

const QString userRole = QStringLiteral("user");

QStringList nonBlankTrimmed(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

// A user message whose content is all blocks, one of them a tool result.
bool holdsToolResults(const Json& message)
{
    if (UntypedJson::stringMember(message, "role") != userRole)
        return false;
    const Json* blocks = LoopMessages::contentBlocks(message);
    if (!blocks)
        return false;
    // An empty list passes this test but fails the next one, so empty content never counts as tool
    // results.
    const bool allBlocks = std::all_of(blocks->begin(), blocks->end(), [](const Json& block) { return block.is_object(); });
    const bool anyToolResult = std::any_of(blocks->begin(), blocks->end(), [](const Json& block) {
        return UntypedJson::hasStringType(block, "tool_result");
    });
    return allBlocks && anyToolResult;
}

void appendUserText(std::vector<Json>& messages, const QString& text)
{
    messages.push_back(LoopMessages::message(userRole, Json::array({LoopMessages::textBlock(text)})));
}

} // namespace

QString steeringText(const QStringList& messages)
{
    // An empty list would get the plural lead-in with nothing after it; appendSteering() returns
    // before that can happen.
    const QString leadIn = messages.size() == 1
        ? QStringLiteral("The user sent this message while you were working. Take it into account as you continue "
                         "the task:")
        : QStringLiteral("The user sent these messages while you were working. Take them into account as you "
                         "continue the task:");
    return (QStringList{leadIn} + messages).join(QStringLiteral("\n\n"));
}

qsizetype appendSteering(std::vector<Json>& messages, const QStringList& texts, bool afterToolResults)
{
    const QStringList kept = nonBlankTrimmed(texts);
    if (kept.isEmpty())
        return 0;

    const QString text = steeringText(kept);
    // The empty check must come before back(). Adding to the tool results' message avoids a second
    // user message right behind it.
    if (afterToolResults && !messages.empty() && holdsToolResults(messages.back()))
        messages.back()["content"].push_back(LoopMessages::textBlock(text));
    else
        appendUserText(messages, text);
    // For {" hi ", "  "} this is 1, although the texts always share one block.
    return kept.size();
}

QString integrationProbeText(const QStringList& createdPaths)
{
    return QStringLiteral("Please integrate the newly created files (") + createdPaths.join(QStringLiteral(", "))
        + QStringLiteral(") into the app by updating the appropriate views, buttons, or navigation. Use modify_file "
                         "to wire them up.");
}

void appendIntegrationProbe(std::vector<Json>& messages, const QStringList& createdPaths)
{
    appendUserText(messages, integrationProbeText(createdPaths));
}

bool shouldSendIntegrationProbe(bool lastRoundOnlyCreates, bool didIntegrationProbe, qint64 round, qint64 maxRounds)
{
    // The comparison is strict: with a limit of 10, round 9 may still send the probe and round 10
    // may not.
    return lastRoundOnlyCreates && !didIntegrationProbe && round < maxRounds;
}

} // namespace duzudevi::SteeringMessages
