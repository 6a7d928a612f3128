#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Subprocess/RunningSubprocess.h"
#include "RADurerirEdad/Subprocess/Subprocess.h"
#include "RADurerirEdad/Tracing/XCTestShimConfiguration.h"

#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <optional>

namespace radureriredad {

inline constexpr double defaultXCTraceRecordOperationTimeLimit = 14400.0;
inline constexpr double defaultXCTraceRecordStopTimeout = 600.0;

class XCTraceError : public duzudevi::UserFacingError {
public:
    static XCTraceError outputDirectoryCreationFailed(const QString& underlying);
    static XCTraceError recordFailed(qint32 exitCode);
    static XCTraceError xctraceMissing(const QString& path);
    static XCTraceError shimMissing();

private:
    using UserFacingError::UserFacingError;
};

struct XCTraceRecordConfiguration {
    QString templateName;
    double timeLimit = defaultXCTraceRecordOperationTimeLimit;
    std::optional<QString> package;
    bool allProcesses = false;
    std::optional<QString> processToAttach;
    std::optional<QString> processToLaunch;
    std::optional<QStringList> launchArgs;
    std::optional<QString> targetStdin;
    std::optional<QString> targetStdout;
    std::optional<EnvironmentMap> processEnv;
    std::optional<XCTestShimConfiguration> shim;

    QString description() const;
    // The tool's arguments for a device and a trace file.
    QStringList arguments(const QString& udid, const QString& traceFile) const;
};

// What a recording needs of its target.
struct TraceTarget {
    QString udid;
    QString auxiliaryDirectory;
    std::optional<QString> customDeviceSetPath;
};

// A running recording of the developer folder's xctrace.
class XCTraceRecordOperation {
public:
    // Throws XCTraceError, XCTestShimError or the launch's SubprocessError.
    static QCoro::Task<XCTraceRecordOperation> start(TraceTarget target, XCTraceRecordConfiguration configuration,
                                                   QString developerDirectory, LoggerPointer logger);
    // The developer folder's tool; an empty folder is none, never "/usr/bin/xctrace".
    static QString xctracePath(const QString& developerDirectory);

    // SIGINT, SIGKILL after the timeout; the trace's path, or the tool's failure.
    QCoro::Task<QString> stop(double timeout) const;

    const RunningSubprocess& running() const { return m_running; }
    const QString& traceFile() const { return m_traceFile; }
    const XCTraceRecordConfiguration& configuration() const { return m_configuration; }

private:
    XCTraceRecordOperation(RunningSubprocess running, QString traceFile, XCTraceRecordConfiguration configuration, LoggerPointer logger);

    RunningSubprocess m_running;
    QString m_traceFile;
    XCTraceRecordConfiguration m_configuration;
    LoggerPointer m_logger;
};

// A target's trace-recording commands: the shared shim configuration is put
// into every configuration before the recording starts.
QCoro::Task<XCTraceRecordOperation> startTraceRecording(TraceTarget target, XCTraceRecordConfiguration configuration,
                                                      QString developerDirectory, LoggerPointer logger);

} // namespace radureriredad
