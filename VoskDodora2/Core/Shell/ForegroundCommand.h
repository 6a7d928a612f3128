#pragma once

#include "Foundation/CancellationToken.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/Shell/Confinement.h"
#include "Core/Shell/ShellProcessEnding.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

namespace vosk::ShellSessions {

// Runs the command in the folder and waits for its end or its timeout, then
// answers its ending, output and running time. Cancelling stops the command's
// group and answers "Stopped." once it has ended.
QCoro::Task<PackToolOutcome> runForeground(QString command, QString folder, duzudevi::AgentScope scope,
                                           int timeoutSeconds, Confinement confinement,
                                           duzudevi::CancellationToken cancellation);

QString endingText(const ShellProcessEnding& ending, bool timedOut, int timeoutSeconds);
// The exit status for analytics: 128 plus the signal for a signal, -1 when unreadable.
int exitCode(const ShellProcessEnding& ending);

} // namespace vosk::ShellSessions
