#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// A tool run inside a simulator that a signal ended.
class InSimulatorToolError : public duzudevi::UserFacingError {
public:
    // "<path> was killed by signal <n>: <standard error, trimmed>"
    static InSimulatorToolError signalled(const QString& launchPath, qint32 signal, const QString& standardError);

    const QString& launchPath() const { return m_launchPath; }
    qint32 signal() const { return m_signal; }
    const QString& standardError() const { return m_standardError; }

    bool operator==(const InSimulatorToolError& other) const
    {
        return m_launchPath == other.m_launchPath && m_signal == other.m_signal
               && m_standardError == other.m_standardError;
    }

private:
    InSimulatorToolError(QString launchPath, qint32 signal, QString standardError);

    QString m_launchPath;
    qint32 m_signal;
    QString m_standardError;
};

} // namespace riduzudidoduravavi
