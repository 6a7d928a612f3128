#pragma once

#include "Json/Json.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace duzudevi::SteeringMessages {

// Messages the person sends while the agent works (steering) join the
// conversation as user text after a tool batch or at the end of a turn.
// When a turn ends right after a round that only created files, one extra
// round (the integration probe) asks the model to wire the new files in.

// The lead-in for one message or several, then the messages, joined by blank lines.
QString steeringText(const QStringList& messages);

// Adds the messages that are not blank (trimmed) as one text block: after
// tool results, at the end of the last message when it is a user message
// holding a tool result; otherwise as a new user message. Returns the number
// of messages kept; 0 means nothing was added.
qsizetype appendSteering(std::vector<Json>& messages, const QStringList& texts, bool afterToolResults);

// The request to wire the created files into the app.
QString integrationProbeText(const QStringList& createdPaths);

// Appends the probe as a user message of one text block.
void appendIntegrationProbe(std::vector<Json>& messages, const QStringList& createdPaths);

// The probe goes out at most once per request, only after a round that only
// created files, and never once the round limit is reached.
bool shouldSendIntegrationProbe(bool lastRoundOnlyCreates, bool didIntegrationProbe, qint64 round, qint64 maxRounds);

} // namespace duzudevi::SteeringMessages
