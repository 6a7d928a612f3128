#pragma once

#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/BuildMachineContext.h"
#include "Core/BuildMachines/RemoteInstanceStates.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// A build machine's job requests: starting one ("/exec") and following it
// to its end, cancelling one, and binding an Xcode version ("/xcode").
namespace vosk::BuildMachineRequests {

// Starts the job and follows its output. Throws InstanceProviderError (build failed)
// without an instance ("No build machine"), for a bad address, and for a
// refused start ("Build start failed: HTTP <status> — <detail>"); a
// cancellation sends the machine one cancel request for the job and throws
// CancelledError. keepAlive runs before the start and each stream connection.
QCoro::Task<BuildJobOutcome> startExec(std::optional<XcodeInstanceState> instance, duzudevi::Json body,
                                       BuildMachineContext context, std::function<void()> keepAlive,
                                       duzudevi::CancellationToken cancellation);

// Never fails; the answer is not read.
QCoro::Task<> cancelExec(QString apiUrl, QString execID, QString token);

// None when the machine took the version, else why not: its own words, or
// "HTTP <status>", or the transport failure's description.
QCoro::Task<std::optional<QString>> bindXcode(QString apiUrl, QString token, QString version);

// The answer's "message", else its "error", when it is a JSON object.
std::optional<QString> errorDetail(const QByteArray& body);

} // namespace vosk::BuildMachineRequests
