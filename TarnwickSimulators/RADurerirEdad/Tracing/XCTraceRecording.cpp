#include "RADurerirEdad/Tracing/XCTraceRecording.h"

#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"
#include "RADurerirEdad/Text/CollectionInformation.h"
#include "RADurerirEdad/Text/NumberText.h"
#include "RADurerirEdad/Text/TextOrNil.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace radureriredad {

XCTraceError XCTraceError::outputDirectoryCreationFailed(const QString& underlying)
{
    return XCTraceError(QStringLiteral("Failed to create xctrace trace output directory: ") + underlying,
                            QStringLiteral("output_directory_creation_failed"));
}

XCTraceError XCTraceError::recordFailed(qint32 exitCode)
{
    return XCTraceError(QStringLiteral("Xctrace record exited with failure - status: %1").arg(exitCode), QStringLiteral("record_failed"));
}

XCTraceError XCTraceError::xctraceMissing(const QString& path)
{
    return XCTraceError(QStringLiteral("xctrace does not exist at expected path ") + path, QStringLiteral("xctrace_missing"));
}

XCTraceError XCTraceError::shimMissing()
{
    return XCTraceError(QStringLiteral("Failed to locate the shim file for xctrace method swizzling"), QStringLiteral("shim_missing"));
}

namespace {

bool isPresent(const std::optional<QString>& text) { return text && !text->isEmpty(); }

} // namespace

QString XCTraceRecordConfiguration::description() const
{
    std::vector<std::pair<QString, QString>> environment;
    if (processEnv) {
        for (const auto& [key, value] : *processEnv)
            environment.emplace_back(key, value);
    }
    return QStringLiteral("xctrace record: template ") + templateName + QStringLiteral(" | duration ") + doubleText(timeLimit)
        + QStringLiteral(" | process to launch ") + textOrNil(processToLaunch) + QStringLiteral(" | process to attach ")
        + textOrNil(processToAttach) + QStringLiteral(" | package ") + textOrNil(package) + QStringLiteral(" | target stdin ")
        + textOrNil(targetStdin) + QStringLiteral(" | target stdout ") + textOrNil(targetStdout)
        + QStringLiteral(" | target arguments ")
        + (launchArgs ? CollectionInformation::oneLineDescription(*launchArgs) : QStringLiteral("nil"))
        + QStringLiteral(" | target environment ")
        + (processEnv ? CollectionInformation::oneLineDescription(environment) : QStringLiteral("nil"))
        + QStringLiteral(" | record all processes ") + (allProcesses ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QStringList XCTraceRecordConfiguration::arguments(const QString& udid, const QString& traceFile) const
{
    QStringList arguments{QStringLiteral("record"), QStringLiteral("--template"), templateName, QStringLiteral("--device"), udid,
                          QStringLiteral("--output"), traceFile, QStringLiteral("--time-limit"),
                          QString::number(static_cast<qint64>(std::trunc(timeLimit))) + u's'};
    const auto addOption = [&arguments](const char* option, const std::optional<QString>& value) {
        if (isPresent(value))
            arguments << QLatin1String(option) << *value;
    };
    addOption("--package", package);
    addOption("--target-stdin", targetStdin);
    addOption("--target-stdout", targetStdout);
    if (allProcesses)
        arguments << QStringLiteral("--all-processes");
    addOption("--attach", processToAttach);
    if (isPresent(processToLaunch)) {
        if (processEnv) {
            for (const auto& [key, value] : *processEnv)
                arguments << QStringLiteral("--env") << key + u'=' + value;
        }
        arguments << QStringLiteral("--launch") << QStringLiteral("--") << *processToLaunch;
        if (launchArgs)
            arguments << *launchArgs;
    }
    return arguments;
}

XCTraceRecordOperation::XCTraceRecordOperation(RunningSubprocess running, QString traceFile, XCTraceRecordConfiguration configuration,
                                           LoggerPointer logger)
    : m_running(std::move(running))
    , m_traceFile(std::move(traceFile))
    , m_configuration(std::move(configuration))
    , m_logger(std::move(logger))
{
}

QString XCTraceRecordOperation::xctracePath(const QString& developerDirectory)
{
    const QString path = developerDirectory + QStringLiteral("/usr/bin/xctrace");
    if (developerDirectory.isEmpty() || !QFileInfo::exists(path))
        throw XCTraceError::xctraceMissing(path);
    return path;
}

QCoro::Task<XCTraceRecordOperation> XCTraceRecordOperation::start(TraceTarget target, XCTraceRecordConfiguration configuration,
                                                              QString developerDirectory, LoggerPointer logger)
{
    const QString folder = target.auxiliaryDirectory + QStringLiteral("/xctrace-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(folder.toLocal8Bit().constData(), 0700) != 0)
        throw XCTraceError::outputDirectoryCreationFailed(QString::fromLocal8Bit(std::strerror(errno)));
    const QString traceFile = folder + QStringLiteral("/trace.trace");
    const QStringList arguments = configuration.arguments(target.udid, traceFile);
    logger->log(QStringLiteral("Starting xctrace with arguments: ") + CollectionInformation::oneLineDescription(arguments));
    const QString tool = xctracePath(developerDirectory);
    EnvironmentMap extra;
    if (target.customDeviceSetPath) {
        if (!configuration.shim)
            throw XCTraceError::shimMissing();
        extra[QStringLiteral("SIM_DEVICE_SET_PATH")] = *target.customDeviceSetPath;
        extra[QStringLiteral("DYLD_INSERT_LIBRARIES")] = configuration.shim->macOSTestShimPath;
    }
    static const HostSubprocessLauncher host;
    const Subprocess xctrace{tool, arguments, SubprocessEnvironment::additions(extra), {}};
    const RunningSubprocess running = launch(xctrace, host, SubprocessOutput::toLogger(logger), SubprocessOutput::toLogger(logger),
                                             SubprocessInput::closed(), logger);
    logger->log(QStringLiteral("Started xctrace with pid %1").arg(running.processIdentifier()));
    co_return XCTraceRecordOperation(running, traceFile, std::move(configuration), std::move(logger));
}

QCoro::Task<QString> XCTraceRecordOperation::stop(double timeout) const
{
    m_logger->log(QStringLiteral("Terminating xctrace record with pid %1. Backoff Timeout ").arg(m_running.processIdentifier())
                  + doubleText(timeout));
    const TerminationStatus status = co_await m_running.terminate(SIGINT, timeout);
    if (status.kind == TerminationStatus::Kind::signalled)
        throw ProcessTerminationError::exitedWithSignal(m_running.processIdentifier(), QStringLiteral("xctrace"), status.value);
    if (status != TerminationStatus::exited(0))
        throw XCTraceError::recordFailed(status.kind == TerminationStatus::Kind::exited ? status.value : -1);
    const QString traceFile = m_traceFile;
    co_return traceFile;
}

QCoro::Task<XCTraceRecordOperation> startTraceRecording(TraceTarget target, XCTraceRecordConfiguration configuration,
                                                      QString developerDirectory, LoggerPointer logger)
{
    configuration.shim = co_await XCTestShimConfiguration::sharedShimConfiguration();
    co_return co_await XCTraceRecordOperation::start(std::move(target), std::move(configuration), std::move(developerDirectory),
                                                   std::move(logger));
}

} // namespace radureriredad
