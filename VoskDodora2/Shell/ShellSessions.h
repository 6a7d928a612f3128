#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The chats' shell sessions ("bash", "background_process"). The sandboxed
// sessions are not part of the application yet: the tools are not offered
// and a call answers "Unknown tool <name>.", and no chat has processes to end.
namespace vosk::ShellSessions {

std::optional<duzudevi::Json> bashDefinition();
std::optional<duzudevi::Json> backgroundProcessDefinition();
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);
// The command named in one line, for questions and progress lines: its first
// line, trimmed of white space and line breaks, cut to 57 characters and "…"
// when longer than 60 (characters as a person counts them).
QString commandSummary(const QString& command);
// Runs the call in the shell sessions of the chat that made it.
QCoro::Task<PackToolOutcome> runShellTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                          duzudevi::CancellationToken cancellation);
// Terminates every background process the chat started.
void endChatProcesses(const QString& threadID);

} // namespace vosk::ShellSessions
