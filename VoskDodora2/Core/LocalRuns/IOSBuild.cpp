/*
 * Runs xcodebuild for a plan and sorts its ending into built, stopped or failed. The process is
 * entered in a shared registry under the run key once it starts, and what the registry says
 * afterwards tells a stop from a failure. Failures carry either the error lines or the tail of the
 * output, never both.
 */
#include "Core/LocalRuns/IOSBuild.h"

#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/LocalRuns/IOSBuildProcesses.h"
#include "Core/Xcode/XcodeCommand.h"

namespace vosk::LocalIOSRuns {

namespace {

BuildEnd failedWith(const QString& output)
{
    const QStringList lines = output.split(u'\n');
    const QStringList errors = BuildJobOutcome::errorLines(lines);
    if (!errors.isEmpty())
        return BuildEnd{BuildEnd::Failed{errors.join(u'\n') + u'\n', QString()}};
    return BuildEnd{BuildEnd::Failed{QString(), BuildJobOutcome::logTail(lines, buildLogTailLines)}};
}

BuildEnd stoppedOrFailed(const QString& key, const QString& output)
{
    // The stop mark is asked for first, because a stopped build also ends without success and
    // would otherwise be reported as failed.
    if (BuildProcesses::shared().takeStopped(key))
        return BuildEnd{BuildEnd::Stopped{}};
    return failedWith(output);
}

} // namespace

QStringList buildOnlyArguments()
{
    // The settings with nothing after the equals sign override the project's own values with empty
    // ones. They follow the plan's arguments, and the build action closes the command.
    return {QStringLiteral("-skipPackagePluginValidation"), QStringLiteral("-skipMacroValidation"),
            QStringLiteral("CODE_SIGN_IDENTITY=-"), QStringLiteral("CODE_SIGNING_REQUIRED=NO"),
            QStringLiteral("DEVELOPMENT_TEAM="), QStringLiteral("PROVISIONING_PROFILE_SPECIFIER="), QStringLiteral("build")};
}

// The parameters are taken by value so that they live in the coroutine across its suspension.
QCoro::Task<BuildEnd> build(BuildPlan plan, QString key, QString developerDirectory)
{
    // The flag is shared between the callback and this coroutine, and tells whether a process was
    // ever registered under the key.
    auto started = std::make_shared<bool>(false);
    const XcodeCommand::StartCallback keep = [key, started](const std::shared_ptr<ShellProcess>& process) {
        *started = true;
        BuildProcesses::shared().add(key, process);
    };
    const QStringList arguments = buildArguments(plan) + buildOnlyArguments();
    const XcodeCommand::OutputCallback noCallback;
    const XcodeCommand::Result result =
        co_await XcodeCommand::run(arguments, developerDirectory, false, buildLimit, noCallback, keep);
    // Without a start there is no registry entry to take back, so only a stop mark can tell this
    // from a failure.
    if (!*started)
        co_return stoppedOrFailed(key, result.output + u'\n');
    if (!BuildProcesses::shared().take(key)) {
        // Stop took the process: its ending decides, and the mark goes.
        BuildProcesses::shared().takeStopped(key);
        // A build that finished with status 0 counts as built even though Stop had reached for it.
        co_return result.status == 0 ? BuildEnd{BuildEnd::Built{}} : BuildEnd{BuildEnd::Stopped{}};
    }
    if (result.status == 0)
        co_return BuildEnd{BuildEnd::Built{}};
    co_return stoppedOrFailed(key, result.output);
}

} // namespace vosk::LocalIOSRuns
