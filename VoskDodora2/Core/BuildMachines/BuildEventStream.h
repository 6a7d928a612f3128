#pragma once

#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/BuildMachineContext.h"
#include "Core/BuildMachines/RemoteInstanceStates.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// Following a job's output on the build machine until its exit code:
// reconnects carry "Last-Event-ID" after a 2-second wait, three failed
// connections in a row (or 30 minutes without an event) end it as a lost
// connection, and a 204 as a job that ended without an exit code.
namespace vosk::BuildEventStream {

// Throws InstanceProviderError (build failed) for a bad address and CancelledError
// when cancelled. keepAlive runs before each connection.
QCoro::Task<BuildJobOutcome> follow(XcodeInstanceState instance, QString execID, BuildMachineContext context,
                                    std::function<void()> keepAlive, duzudevi::CancellationToken cancellation);

} // namespace vosk::BuildEventStream
