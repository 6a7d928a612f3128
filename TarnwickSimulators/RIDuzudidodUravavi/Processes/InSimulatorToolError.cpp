/*
 * Builds the error for a tool ended by a signal, joining path, signal number and trimmed error
 * output into one message.
 */
#include "RIDuzudidodUravavi/Processes/InSimulatorToolError.h"

namespace riduzudidoduravavi {

// The base is initialised first, so the message reads both strings before the members move them
// away. m_standardError keeps the surrounding whitespace that the message drops.
InSimulatorToolError::InSimulatorToolError(QString launchPath, qint32 signal, QString standardError)
    : UserFacingError(launchPath + QStringLiteral(" was killed by signal ") + QString::number(signal)
                          + QStringLiteral(": ") + standardError.trimmed(),
                      QStringLiteral("in_simulator_tool_signalled"))
    , m_launchPath(std::move(launchPath))
    , m_signal(signal)
    , m_standardError(std::move(standardError))
{
}

InSimulatorToolError InSimulatorToolError::signalled(const QString& launchPath, qint32 signal,
                                                     const QString& standardError)
{
    return InSimulatorToolError(launchPath, signal, standardError);
}

} // namespace riduzudidoduravavi
