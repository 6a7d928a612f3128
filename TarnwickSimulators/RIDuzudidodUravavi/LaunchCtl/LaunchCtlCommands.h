#pragma once

#include "RIDuzudidodUravavi/LaunchCtl/ServiceProcessIdentifiers.h"

#include "RADurerirEdad/Process/RunningProcessInfo.h"

#include <QCoroTask>
#include <QRegularExpression>

namespace riduzudidoduravavi {

// The launchd services of a target and their processes.
class LaunchCtlCommands {
public:
    virtual ~LaunchCtlCommands() = default;

    virtual QCoro::Task<QString> serviceName(qint32 processIdentifier) = 0;
    virtual QCoro::Task<QString> serviceName(radureriredad::RunningProcessInfo process) = 0;
    virtual QCoro::Task<ServiceProcessIdentifiers> serviceNamesAndProcessIdentifiers(QRegularExpression expression) = 0;
    virtual QCoro::Task<ServiceNameAndProcessIdentifier> firstServiceNameAndProcessIdentifier(QRegularExpression expression) = 0;
    // True when exactly one service has the process; none or several throw.
    virtual QCoro::Task<bool> processIsRunningOnSimulator(radureriredad::RunningProcessInfo process) = 0;
    virtual QCoro::Task<ServiceListing> listServices() = 0;
    virtual QCoro::Task<QString> stopService(QString serviceName) = 0;
    virtual QCoro::Task<QString> startService(QString serviceName) = 0;
    // Listed with a process.
    virtual QCoro::Task<bool> serviceIsRunning(QString serviceName);
    // Any listed service has this process.
    virtual QCoro::Task<bool> processIsRunning(qint32 processIdentifier);
};

} // namespace riduzudidoduravavi
