/*
 * Answers a start with a fixed reason and a command with a disconnected error.
 */
#include "Core/Simulators/UnavailableStreamClient.h"

namespace vosk {

void UnavailableStreamClient::startStream(const QString&, const QString&)
{
    if (m_status == reason)
        return;
    m_status = reason;
    emit statusChanged();
}

QCoro::Task<RemoteCommandResult> UnavailableStreamClient::runRemoteCommand(QStringList, std::chrono::milliseconds)
{
    throw RemoteCommandError::disconnected();
    // Makes this a coroutine, so the error is thrown when the task is awaited.
    co_return RemoteCommandResult{};
}

} // namespace vosk
