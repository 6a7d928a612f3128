#pragma once

#include "RADurerirEdad/Bundles/BundleDescriptor.h"
#include "RADurerirEdad/Containers/AsyncFileContainer.h"
#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"
#include "RADurerirEdad/Targets/ApplicationLaunchConfiguration.h"
#include "RADurerirEdad/Targets/InstalledApplication.h"
#include "RADurerirEdad/Targets/TargetState.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <map>
#include <memory>

namespace radureriredad {

// An app a target started.
class LaunchedApplication {
public:
    virtual ~LaunchedApplication() = default;
    virtual QString bundleID() const = 0;
    virtual qint32 processIdentifier() const = 0;
    virtual QCoro::Task<> waitForTermination() = 0;
    virtual QCoro::Task<> terminate() = 0;
};

class ApplicationLaunching {
public:
    virtual ~ApplicationLaunching() = default;
    virtual QCoro::Task<std::shared_ptr<LaunchedApplication>> launch(ApplicationLaunchConfiguration configuration) = 0;
};

class ApplicationCommands : public ApplicationLaunching {
public:
    virtual QCoro::Task<InstalledApplication> install(QString path) = 0;
    virtual QCoro::Task<> uninstall(QString bundleID) = 0;
    virtual QCoro::Task<> kill(QString bundleID) = 0;
    virtual QCoro::Task<QList<InstalledApplication>> installed() = 0;
    virtual QCoro::Task<InstalledApplication> installed(QString bundleID) = 0;
    virtual QCoro::Task<std::map<QString, qint32>> running() = 0;
    virtual QCoro::Task<qint32> processID(QString bundleID) = 0;
};

// A target's crash logs.
class CrashLogCommands {
public:
    virtual ~CrashLogCommands() = default;
    virtual QCoro::Task<QList<CrashLogInfo>> crashes(CrashLogPredicate predicate, bool useCache) = 0;
    virtual QCoro::Task<CrashLogInfo> notifyOfCrash(CrashLogPredicate predicate) = 0;
    virtual QCoro::Task<QList<CrashLogInfo>> prune(CrashLogPredicate predicate) = 0;
    virtual QCoro::Task<> withFiles(std::function<QCoro::Task<>(std::shared_ptr<AsyncFileContainer>)> body) = 0;
};

// A debug server for an app, and the debugger commands that attach to it.
class DebugServer {
public:
    virtual ~DebugServer() = default;
    virtual QStringList lldbBootstrapCommands() const = 0;
    virtual QCoro::Task<> cancel() = 0;
};

class DebugServerCommands {
public:
    virtual ~DebugServerCommands() = default;
    virtual QCoro::Task<std::shared_ptr<DebugServer>> launch(BundleDescriptor hostApplication, quint16 port) = 0;
};

// A stream of the target's system log into a consumer.
class LogOperation {
public:
    virtual ~LogOperation() = default;
    virtual std::shared_ptr<DataConsumer> consumer() const = 0;
    virtual QCoro::Task<> waitUntilCompleted() = 0;
};

class LogCommands {
public:
    virtual ~LogCommands() = default;
    virtual QCoro::Task<std::shared_ptr<LogOperation>> tail(QStringList arguments, std::shared_ptr<DataConsumer> consumer) = 0;
};

// Waits for a target to reach or leave a state.
class LifecycleCommands {
public:
    virtual ~LifecycleCommands() = default;
    virtual QCoro::Task<> resolveState(TargetState state, duzudevi::CancellationToken cancellation) = 0;
    virtual QCoro::Task<> resolveLeavesState(TargetState state, duzudevi::CancellationToken cancellation) = 0;
};

class LocationCommands {
public:
    virtual ~LocationCommands() = default;
    // Longitude first.
    virtual QCoro::Task<> set(double longitude, double latitude) = 0;
};

class PowerCommands {
public:
    virtual ~PowerCommands() = default;
    virtual QCoro::Task<> shutdown() = 0;
    virtual QCoro::Task<> reboot() = 0;
};

} // namespace radureriredad
