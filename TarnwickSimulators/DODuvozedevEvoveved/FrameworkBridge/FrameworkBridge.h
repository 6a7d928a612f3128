#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Targets/DeviceType.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace dodbridge {

// What one run of the guest tool inside the simulator gave.
struct FrameworkBridgeRun {
    QByteArray standardOutput;
    QByteArray standardError;
    qint32 exitCode = 0;
};

// Runs a host executable inside the simulator's runtime to its end; a failed
// start or a signal is thrown by it and passed on unchanged.
using FrameworkBridgeRunner = std::function<QCoro::Task<FrameworkBridgeRun>(QString hostExecutable, QStringList arguments)>;

// "VidevurazArivuduzoVevezo-tvOS", "-watchOS", or "-iOS" for every other family.
QString frameworkBridgeToolName(radureriredad::ProductFamily family);
// The tool in the service's own companion Resources folder, when the file is
// there; no other folder is searched, so no other copy can be run.
std::optional<QString> frameworkBridgePath(radureriredad::ProductFamily family);
// Runs "<command> <verb> <arguments...>" and gives its standard output (empty
// when it is not UTF-8); throws VidevurazArivuduzoVevezoError when the tool
// is missing or exits with another code than 0.
QCoro::Task<QString> runFrameworkBridge(FrameworkBridgeRunner runner, radureriredad::LoggerPointer logger,
                                        radureriredad::ProductFamily family, QString command, QString verb, QStringList arguments);
// The device motion state number of the tool's "orientation get" answer;
// throws when the text is not that JSON object.
int motionStateFromBridgeAnswer(const QString& answer);

} // namespace dodbridge
