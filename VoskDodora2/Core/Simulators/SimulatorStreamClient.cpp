/*
 * Builds the errors that a remote command can end with. The named makers choose kind, sentence and
 * exit code, and the private constructor derives the code text from the kind, so the two cannot
 * disagree.
 */
#include "Core/Simulators/SimulatorStreamClient.h"

namespace vosk {

namespace {

QString remoteCommandErrorCode(RemoteCommandError::Kind kind)
{
    // Without a default case, a compiler can warn when a new kind is not handled here.
    switch (kind) {
    case RemoteCommandError::Kind::commandFailed:
        return QStringLiteral("remote_command_failed");
    case RemoteCommandError::Kind::disconnected:
        return QStringLiteral("remote_command_disconnected");
    case RemoteCommandError::Kind::timeout:
        return QStringLiteral("remote_command_timeout");
    case RemoteCommandError::Kind::missingResult:
        return QStringLiteral("remote_command_missing_result");
    case RemoteCommandError::Kind::reported:
        break;
    }
    return QStringLiteral("remote_command_reported");
}

} // namespace

RemoteCommandError::RemoteCommandError(Kind kind, QString message, qint64 exitCode)
    : UserFacingError(std::move(message), remoteCommandErrorCode(kind))
    , m_kind(kind)
    , m_exitCode(exitCode)
{
}

RemoteCommandError RemoteCommandError::commandFailed(qint64 exitCode, const QString& standardError)
{
    // With exit code 3, an output of " no such app\n" gives "no such app", while a blank one gives
    // "Remote command failed with exit code 3". The exit code is kept either way.
    const QString trimmed = standardError.trimmed();
    QString message = trimmed.isEmpty()
        ? QStringLiteral("Remote command failed with exit code %1").arg(exitCode)
        : trimmed;
    return RemoteCommandError(Kind::commandFailed, std::move(message), exitCode);
}

RemoteCommandError RemoteCommandError::disconnected()
{
    return RemoteCommandError(Kind::disconnected, QStringLiteral("Remote connection is not active"), -1);
}

RemoteCommandError RemoteCommandError::timeout()
{
    return RemoteCommandError(Kind::timeout, QStringLiteral("Remote command timed out"), -1);
}

RemoteCommandError RemoteCommandError::missingResult()
{
    return RemoteCommandError(Kind::missingResult, QStringLiteral("Remote command did not return a result"), -1);
}

RemoteCommandError RemoteCommandError::reported(const QString& message)
{
    return RemoteCommandError(Kind::reported, message, -1);
}

} // namespace vosk
