#pragma once

#include "AgentRunner/CompactionResult.h"
#include "Foundation/CancellationToken.h"
#include "Packs/PackToolOutcome.h"
#include "SubAgents/AgentDefinition.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Runs sub-agents for the tool calls that start them, and their run tools.
// Sub-agent runs are not part of the application yet: no pack offers one,
// and a call answers "Unknown tool <name>.".
namespace vosk::AgentRunCoordinator {

QCoro::Task<PackToolOutcome> run(AgentDefinition definition, duzudevi::AgentTool call,
                                 duzudevi::CancellationToken cancellation);
QCoro::Task<PackToolOutcome> runTool(AgentDefinition definition, duzudevi::AgentTool call,
                                     duzudevi::CancellationToken cancellation);
// The first sub-agent the packs offer whose profile has exactly this name;
// none for a name no pack offers.
std::optional<AgentDefinition> definition(const QString& agentName);
// The status line of a sub-agent call: "<profile>: <title>..." while it
// runs, "<profile> finished: <title>" after.
QString statusLine(const AgentDefinition& definition, const duzudevi::AgentTool& call, bool completed);
// Writes a compaction that happened during a run into the run thread: first
// the stretch before it (from the stored checkpoint), so the trace can still
// show it, then the summary. A thread without a chat model gets nothing.
void recordCompaction(const duzudevi::CompactionResult& result, const QString& runThreadID);

} // namespace vosk::AgentRunCoordinator
