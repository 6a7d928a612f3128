#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/Shell/Confinement.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

// Commands that never end on their own (dev servers, watchers): started by
// bash with run_in_background, checked on and stopped by background_process.
namespace vosk::ShellSessions {

// Starts the command and answers once it listens on a port, has ended, or
// 15 seconds have passed.
QCoro::Task<PackToolOutcome> startInBackground(QString command, QString folder, duzudevi::AgentScope scope,
                                               Confinement confinement, QString chatID, QString callID,
                                               duzudevi::CancellationToken cancellation);
QCoro::Task<PackToolOutcome> backgroundProcess(duzudevi::Json parameters, QString chatID,
                                               duzudevi::CancellationToken cancellation);

QString startText(const Report& report, bool reused, Clock::time_point now);
QString reportText(const Report& report, Clock::time_point now);
QString exitText(const Report& report);
QString portsText(const std::vector<quint16>& ports);

} // namespace vosk::ShellSessions
