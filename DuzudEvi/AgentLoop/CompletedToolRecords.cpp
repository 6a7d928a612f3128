/*
 * Matches the records of finished tool calls against a batch of calls, and tells which tools may
 * run. The matching in matchCompletedInvocations is the base for resuming: the calls it leaves
 * unanswered are pending, and results are rebuilt only when it covers the whole batch. In the
 * other direction, recordFor turns a fresh result into a record and insertRecord files it under
 * its call index. Nothing is stored here; the lists belong to the caller.
 */
#include "AgentLoop/CompletedToolRecords.h"

#include "Tools/ToolType.h"

#include <algorithm>

namespace duzudevi::CompletedToolRecords {

namespace {

void sortByToolIndex(std::vector<CompletedToolInvocation>& records)
{
    // Stability matters: records with the same index keep their list order, which decides the
    // duplicate that matchCompletedInvocations keeps.
    std::stable_sort(records.begin(), records.end(),
                     [](const CompletedToolInvocation& left, const CompletedToolInvocation& right) {
                         return left.toolIndex < right.toolIndex;
                     });
}

bool isWithinBatch(qint64 index, const std::vector<AgentTool>& batch)
{
    // For a batch of three, 0 to 2 pass while -1 and 3 do not. The cast keeps the comparison
    // signed.
    return index >= 0 && index < qint64(batch.size());
}

bool answersCall(const CompletedToolInvocation& record, const AgentTool& call)
{
    // The index alone proves nothing, since a record of another batch can hold the same one; all
    // three identifiers have to agree.
    return record.invocationID == call.invocationID && record.toolName == call.name
        && record.toolUseId == call.toolUseId;
}

bool isAgentLibraryTool(const QString& name)
{
    return toolTypeNamed(name).has_value();
}

} // namespace

std::vector<CompletedToolInvocation> matchCompletedInvocations(const std::vector<CompletedToolInvocation>& records,
                                                               const std::vector<AgentTool>& batch)
{
    std::vector<CompletedToolInvocation> ordered = records;
    sortByToolIndex(ordered);

    std::vector<CompletedToolInvocation> matched;
    QSet<QString> keptInvocations;
    for (CompletedToolInvocation& record : ordered) {
        // The range test has to come first, because answersCall is given the batch entry at that
        // index.
        if (!isWithinBatch(record.toolIndex, batch) || !answersCall(record, batch[size_t(record.toolIndex)]))
            continue;
        // Two matching records with the same index share the call's invocationID, so this test
        // also leaves at most one record per index.
        if (keptInvocations.contains(record.invocationID))
            continue;
        keptInvocations.insert(record.invocationID);
        // Moves out of the sorted copy, so the caller's records stay intact.
        matched.push_back(std::move(record));
    }
    return matched;
}

std::vector<qint64> pendingToolIndices(const std::vector<AgentTool>& batch,
                                       const std::vector<CompletedToolInvocation>& records)
{
    QSet<qint64> answered;
    // Goes through the matching, so a stale record does not hide a call that still has to run.
    // With three calls and matching records for 0 and 2, the result is 1.
    for (const CompletedToolInvocation& record : matchCompletedInvocations(records, batch))
        answered.insert(record.toolIndex);

    std::vector<qint64> pending;
    for (qint64 index = 0; index < qint64(batch.size()); ++index) {
        if (!answered.contains(index))
            pending.push_back(index);
    }
    return pending;
}

std::optional<std::vector<ToolExecutionResult>> reconstructToolResults(
    const std::vector<AgentTool>& batch, const std::vector<CompletedToolInvocation>& records)
{
    const std::vector<CompletedToolInvocation> matched = matchCompletedInvocations(records, batch);
    // Comparing sizes is enough: matched records have distinct indices within the batch and are
    // sorted, so equal sizes mean that record i answers call i. An empty batch gives an empty
    // list, not none.
    if (matched.size() != batch.size())
        return std::nullopt;

    std::vector<ToolExecutionResult> results;
    results.reserve(matched.size());
    for (const CompletedToolInvocation& record : matched)
        results.push_back(record.executionResult());
    return results;
}

std::optional<CompletedToolInvocation> recordFor(qint64 callIndex, const ToolExecutionResult& result,
                                                 const std::vector<AgentTool>& batch)
{
    if (!isWithinBatch(callIndex, batch))
        return std::nullopt;
    // The identity comes from the call and only the outcome from the result, so the record passes
    // answersCall for this batch; result.toolName is not used.
    const AgentTool& call = batch[size_t(callIndex)];
    CompletedToolInvocation record;
    record.invocationID = call.invocationID;
    record.toolIndex = callIndex;
    record.toolName = call.name;
    record.toolUseId = call.toolUseId;
    record.success = result.success;
    record.message = result.message;
    record.affectedFilePath = result.affectedFilePath;
    record.attachments = result.attachments;
    record.loadedToolNames = result.loadedToolNames;
    return record;
}

void insertRecord(std::vector<CompletedToolInvocation>& records, CompletedToolInvocation record)
{
    // One insertion can remove several records: a new one for invocation B at index 1 replaces
    // both B at index 0 and C at index 1.
    std::erase_if(records, [&record](const CompletedToolInvocation& existing) {
        return existing.invocationID == record.invocationID || existing.toolIndex == record.toolIndex;
    });
    records.push_back(std::move(record));
    sortByToolIndex(records);
}

ToolExecutionResult unavailableToolResult(const AgentTool& call)
{
    ToolExecutionResult result;
    result.toolName = call.name;
    result.success = false;
    result.toolUseId = call.toolUseId;
    if (call.name.isEmpty()) {
        result.message =
            QStringLiteral("That tool call had no tool name, so nothing ran. Call one of the tools you were given.");
    } else {
        result.message = unavailableToolMessage(call.name);
    }
    return result;
}

QString unavailableToolMessage(const QString& toolName)
{
    return toolName
        + QStringLiteral(" is not available right now, so it did not run. Use only the tools you were given, "
                         "and do not call ")
        + toolName + QStringLiteral(" again unless it is offered.");
}

bool isToolOffered(const QString& name, const QSet<QString>& advertisedToolNames,
                   const std::optional<AgentProfile>& profile)
{
    if (name.isEmpty())
        return false;
    // Being advertised is enough by itself; the profile is not consulted then.
    if (advertisedToolNames.contains(name))
        return true;
    if (!profile)
        return isAgentLibraryTool(name);
    if (profile->runToolNames().contains(name))
        return true;
    // When the profile has an allowed list, that list decides alone: an agent-library tool outside
    // it is refused, and an empty list refuses whatever was not accepted above.
    if (const auto& allowed = profile->allowedToolNames())
        return allowed->contains(name);
    return isAgentLibraryTool(name);
}

} // namespace duzudevi::CompletedToolRecords
