#pragma once

#include "Core/ToolCalls/ToolCallContext.h"

#include <QString>
#include <QStringList>
#include <optional>

// Which chat made a tool call, by the call's invocation id: a process-wide
// table the chat's session fills when a round's calls start and empties when
// they complete or its run ends; a sub-agent's runner does the same for its
// rounds. Any thread; the lock is held only for one table operation.
namespace vosk::ToolCallThreads {

// Registers each id, in order, replacing an earlier entry of the same id.
void registerCalls(const QStringList& invocationIDs, const ToolCallContext& context);
// Ids without an entry are ignored.
void remove(const QStringList& invocationIDs);
// Removes every entry made by that thread's agent.
void removeThread(const QString& threadID);
std::optional<ToolCallContext> context(const QString& invocationID);
// The chat thread of the call's context, when it has one.
std::optional<QString> chatThreadID(const QString& invocationID);

} // namespace vosk::ToolCallThreads
