/*
 * Connects a child's streams, spawns it and leaves a detached coroutine behind that follows it to
 * its end. Outputs are connected before the input and the input before the spawn, and each failure
 * step undoes what the earlier ones opened. The coroutine and the returned RunningSubprocess share
 * one ExitBroadcast: the coroutine fires its events, first reaped, then exited. The finish
 * functions go back to the caller, who calls them after the exit, or at once for a pipe.
 */
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"

#include "RADurerirEdad/IO/DescriptorReader.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <unistd.h>

namespace radureriredad {

namespace {

// This limit applies to each reader in turn, so two outputs held open by a grandchild can delay
// the exit announcement by 4 + 4 = 8 seconds.
constexpr double readerDrainSeconds = 4.0;

// How the log tells the end: as ProcessTerminationError words it.
QString endingMessage(qint32 pid, const QString& displayName, const TerminationStatus& status)
{
    if (status.kind == TerminationStatus::Kind::signalled)
        return ProcessTerminationError::exitedWithSignal(pid, displayName, status.value).message();
    if (status.kind == TerminationStatus::Kind::exited)
        return ProcessTerminationError::exitedWithCode(pid, displayName, status.value).message();
    return QStringLiteral("Process %1 (%2) ended with a status that could not be collected").arg(pid).arg(displayName);
}

// Awaits the reap, lets the readers drain, then announces the exit. The
// input's source is kept until then so its writer can finish.
QCoro::Task<> reapAndAnnounce(LaunchedProcess launched, std::shared_ptr<ExitBroadcast> broadcast,
                              std::vector<std::shared_ptr<DescriptorReader>> readers,
                              std::shared_ptr<InputSource> inputSource, LoggerPointer logger, QString displayName)
{
    // The wait ignores cancellation because the events below must fire even when nobody is
    // interested in the result any more.
    const std::optional<int> statLoc = co_await launched.exitStatLoc.waitIgnoringCancellation();
    broadcast->reaped.happen();
    for (const std::shared_ptr<DescriptorReader>& reader : readers)
        co_await reader->finished(readerDrainSeconds, duzudevi::CancellationToken());
    // A status that could not be collected becomes unknown, not exit code 0, so it cannot pass for
    // success.
    const TerminationStatus status = statLoc ? TerminationStatus::fromStatLoc(*statLoc) : TerminationStatus::unknown();
    if (logger)
        logger->log(endingMessage(launched.processIdentifier, displayName, status));
    // This comes after the drain, so whoever awaits the exit finds the capture buffers as full as
    // the readers could make them.
    broadcast->exited.happen(status);
    inputSource.reset();
}

} // namespace

LaunchedSubprocess launchSubprocess(const Subprocess& subprocess, const SubprocessLauncher& launcher,
                                    const SubprocessOutput& output, const SubprocessOutput& error,
                                    const SubprocessInput& input, LoggerPointer logger)
{
    // Checked before any descriptor is opened, so this throw has nothing to undo.
    if (!launcher.supportsStandardInput() && input.kind != SubprocessInput::Kind::closed)
        throw SubprocessError::inputUnsupported(subprocess.executable);
    AttachedOutput attachedOutput = connectOutput(output);
    AttachedOutput attachedError;
    ConnectedInput connectedInput;
    try {
        attachedError = connectOutput(error);
    } catch (...) {
        attachedOutput.abandon();
        throw;
    }
    try {
        connectedInput = connectInput(input);
    } catch (...) {
        attachedOutput.abandon();
        attachedError.abandon();
        throw;
    }
    LaunchedProcess launched;
    try {
        launched = launcher.spawn(subprocess, connectedInput.childDescriptor, attachedOutput.childDescriptor,
                                  attachedError.childDescriptor, logger);
    } catch (...) {
        attachedOutput.abandon();
        attachedError.abandon();
        if (connectedInput.childDescriptor >= 0)
            ::close(connectedInput.childDescriptor);
        throw;
    }
    // The child has its own copies now. If this process kept a pipe's write end, the reader would
    // never see the end of the stream and would use up its whole drain time.
    attachedOutput.closeChildDescriptor();
    attachedError.closeChildDescriptor();
    if (connectedInput.childDescriptor >= 0)
        ::close(connectedInput.childDescriptor);
    if (logger)
        logger->log(subprocess.displayName() + QStringLiteral(" Launched with pid %1").arg(launched.processIdentifier));

    auto broadcast = std::make_shared<ExitBroadcast>();
    std::vector<std::shared_ptr<DescriptorReader>> readers;
    // File, null device, closed and pipe outputs have no reader, so the exit announcement does not
    // wait for them.
    for (const AttachedOutput* attached : {&attachedOutput, &attachedError}) {
        if (attached->reader)
            readers.push_back(attached->reader);
    }
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    // It takes its arguments by value, so nothing in it refers to this function's locals. The
    // logger is copied here and may be moved only afterwards.
    reapAndAnnounce(launched, broadcast, std::move(readers), connectedInput.source, logger, subprocess.displayName());
    return {RunningSubprocess(launched.processIdentifier, broadcast, std::move(logger)), attachedOutput.finish,
            attachedError.finish};
}

RunningSubprocess launch(const Subprocess& subprocess, const SubprocessLauncher& launcher, const SubprocessOutput& output,
                         const SubprocessOutput& error, const SubprocessInput& input, LoggerPointer logger)
{
    return launchSubprocess(subprocess, launcher, output, error, input, std::move(logger)).running;
}

} // namespace radureriredad
