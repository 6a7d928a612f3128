#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <optional>

// The chats' shell tools: "bash" runs a command in the chat's folder, in the
// sandbox unless the person allowed otherwise, and "background_process"
// checks on or stops what bash started in the background.
namespace vosk::ShellSessions {

const QSet<QString>& shellToolNames();
duzudevi::Json bashDefinition();
duzudevi::Json backgroundProcessDefinition();
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);
// Runs the call in the shell sessions of the chat that made it.
QCoro::Task<PackToolOutcome> runShellTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                          duzudevi::CancellationToken cancellation);
// The whole decision for one call of the chat; never throws.
QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, QString chatID, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation);
// Terminates every background process the chat started.
void endChatProcesses(const QString& threadID);

} // namespace vosk::ShellSessions
