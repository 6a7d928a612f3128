#pragma once

#include "RIDuzudidodUravavi/LaunchCtl/ServiceProcessIdentifiers.h"

#include "Foundation/UserFacingError.h"

#include <QStringList>
#include <exception>

namespace riduzudidoduravavi {

class SimulatorLaunchCtlError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        searchPatternConstructionFailed,
        noMatchingProcesses,
        multipleMatchingProcesses,
        insufficientOutput,
        stopFailed,
        startFailed,
        malformedListLine,
        invalidProcessIdentifier,
        commandFailed,
    };

    static SimulatorLaunchCtlError searchPatternConstructionFailed(qint32 processIdentifier);
    static SimulatorLaunchCtlError noMatchingProcesses(const QString& pattern);
    static SimulatorLaunchCtlError multipleMatchingProcesses(const QString& pattern,
                                                             const ServiceProcessIdentifiers& matches);
    static SimulatorLaunchCtlError insufficientOutput(const QString& output);
    static SimulatorLaunchCtlError stopFailed(const QString& serviceName, std::exception_ptr underlying);
    static SimulatorLaunchCtlError startFailed(const QString& serviceName, std::exception_ptr underlying);
    static SimulatorLaunchCtlError malformedListLine(const QStringList& words);
    static SimulatorLaunchCtlError invalidProcessIdentifier(const QString& word, const QStringList& words);
    static SimulatorLaunchCtlError commandFailed(const QStringList& arguments, qint32 exitCode, const QString& standardError);

    Kind kind() const { return m_kind; }
    // What made a start or stop fail; not part of the message.
    const std::exception_ptr& underlying() const { return m_underlying; }

private:
    SimulatorLaunchCtlError(Kind kind, const QString& message, std::exception_ptr underlying = nullptr);

    Kind m_kind;
    std::exception_ptr m_underlying;
};

} // namespace riduzudidoduravavi
