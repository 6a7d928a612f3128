#pragma once

#include "Agents/AgentProfile.h"
#include "Conversation/CompletedToolInvocation.h"
#include "Tools/AgentTool.h"
#include "Tools/ToolExecutionResult.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi::CompletedToolRecords {

// A round's tool calls run as one batch; every call that finishes is recorded
// (and checkpointed) under its position in the batch, its call index. A
// resumed request matches the records against the batch and runs only the
// calls that have none, so a finished call never runs twice.

// The records that answer calls of this batch, ordered by call index, at most
// one per call: a record counts only when the call at its index has the same
// invocationID, name and toolUseId, and only the first record (by index, then
// by list order) of an invocationID counts. Records of another batch never match.
std::vector<CompletedToolInvocation> matchCompletedInvocations(const std::vector<CompletedToolInvocation>& records,
                                                               const std::vector<AgentTool>& batch);

// The call indices, ascending, that no matching record answers.
std::vector<qint64> pendingToolIndices(const std::vector<AgentTool>& batch,
                                       const std::vector<CompletedToolInvocation>& records);

// One result per call in call order, rebuilt from the records; none unless
// every call has a matching record.
std::optional<std::vector<ToolExecutionResult>> reconstructToolResults(
    const std::vector<AgentTool>& batch, const std::vector<CompletedToolInvocation>& records);

// The record of the call at callIndex finishing with this result; none when
// the index lies outside the batch.
std::optional<CompletedToolInvocation> recordFor(qint64 callIndex, const ToolExecutionResult& result,
                                                 const std::vector<AgentTool>& batch);

// Replaces any record of the same invocation or the same call index with this
// one and keeps the records ordered by call index (stable).
void insertRecord(std::vector<CompletedToolInvocation>& records, CompletedToolInvocation record);

// The failed result that answers a call of a tool the model was not offered,
// telling it not to try again.
ToolExecutionResult unavailableToolResult(const AgentTool& call);
// Its text for a call that names the tool.
QString unavailableToolMessage(const QString& toolName);

// Whether a call of this name may run: an advertised tool; with a profile
// that limits the host's tools, one of its own or an allowed one; with a
// profile that does not, one of its own or an agent-library tool; without a
// profile, an agent-library tool. A call without a name never runs.
bool isToolOffered(const QString& name, const QSet<QString>& advertisedToolNames,
                   const std::optional<AgentProfile>& profile);

} // namespace duzudevi::CompletedToolRecords
