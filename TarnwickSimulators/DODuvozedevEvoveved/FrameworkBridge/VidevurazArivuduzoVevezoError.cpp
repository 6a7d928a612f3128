#include "DODuvozedevEvoveved/FrameworkBridge/VidevurazArivuduzoVevezoError.h"

namespace dodbridge {

VidevurazArivuduzoVevezoError::VidevurazArivuduzoVevezoError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("framework_bridge_failed"))
    , m_kind(kind)
{
}

VidevurazArivuduzoVevezoError VidevurazArivuduzoVevezoError::commandFailed(const QString& command, qint32 exitCode, const QString& output)
{
    return VidevurazArivuduzoVevezoError(Kind::commandFailed, QStringLiteral("VidevurazArivuduzoVevezo ") + command
                                                                  + QStringLiteral(" failed with exit code ") + QString::number(exitCode)
                                                                  + QStringLiteral(": ")
                                                                  + (output.isEmpty() ? QStringLiteral("no output") : output));
}

VidevurazArivuduzoVevezoError VidevurazArivuduzoVevezoError::transportFailed(const QString& command, const QString& reason)
{
    return VidevurazArivuduzoVevezoError(Kind::transportFailed,
                                         QStringLiteral("VidevurazArivuduzoVevezo ") + command + QStringLiteral(" did not complete: ") + reason);
}

VidevurazArivuduzoVevezoError VidevurazArivuduzoVevezoError::binaryMissing()
{
    return VidevurazArivuduzoVevezoError(Kind::binaryMissing,
                                         QStringLiteral("VidevurazArivuduzoVevezo binary not found in the companion Resources directory"));
}

} // namespace dodbridge
