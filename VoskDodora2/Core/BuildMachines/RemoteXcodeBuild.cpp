/*
 * Builds a checked-out project on its own remote machine and turns the outcome into text for the
 * model. build rebases the arguments, takes a snapshot, queues a job on the layout's machine and
 * waits for its outcome, which becomes a success sentence or a failure report. The request is
 * shared by the job and by the settings notice added at the end.
 */
#include "Core/BuildMachines/RemoteXcodeBuild.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/BuildMachines/RemoteBuildJob.h"
#include "Core/BuildMachines/UploadedSettingsNotice.h"

namespace vosk::RemoteXcodeBuild {

namespace {

constexpr int logTailLines = 200;
constexpr qsizetype errorTextLimit = 16000;

QString failedText(const QString& name, const BuildJobOutcome& outcome)
{
    QString text = QStringLiteral("The build of ") + name + QStringLiteral(" failed.");
    // Without an exit code the log is not searched; the outcome's own failure message is the whole
    // explanation.
    if (!outcome.exitCode)
        return text + u' ' + outcome.failureMessage.value_or(QString());
    QString errors = BuildJobOutcome::errorLines(outcome.lines).join(u'\n');
    if (!errors.isEmpty()) {
        errors += u'\n';
        // The end is kept: 20000 characters of errors become "…" and the last 16000.
        if (errors.size() > errorTextLimit)
            errors = QStringLiteral("…") + errors.right(errorTextLimit);
        return text + QStringLiteral("\n\nErrors:\n") + errors;
    }
    if (!outcome.lines.isEmpty())
        text += QStringLiteral("\n\nEnd of the log:\n") + BuildJobOutcome::logTail(outcome.lines, logTailLines);
    return text;
}

QString builtText(const QString& name, const XcodeBuildArguments& arguments)
{
    const QString scheme = arguments.scheme ? QStringLiteral(" (") + *arguments.scheme + u')' : QString();
    return QStringLiteral("Built ") + name + scheme
        + QStringLiteral(" for the simulator on the project's build machine. Nothing was run: the user's Run runs it.");
}

} // namespace

bool isAvailable()
{
    return VoskAPI::isConfigured() && VoskAuth::currentAccountID().has_value();
}

QCoro::Task<Result> build(BuildLayout layout, XcodeBuildArguments arguments, QString name, QString chatThreadID,
                          duzudevi::CancellationToken cancellation)
{
    RemoteBuildJob::Request request;
    request.arguments = layout.rebasedArguments(arguments, layout.root);
    request.snapshot = co_await ProjectBuildMachines::snapshotOf(layout);
    // The name is derived from the snapshot and the rebased arguments, so both must be set before
    // this line.
    request.assetName = QStringLiteral("build-") + request.snapshot.fingerprint(request.arguments).left(16);
    const std::shared_ptr<ProjectBuildMachine> machine = ProjectBuildMachines::machine(layout);
    // The job keeps its own copy of the request, as the snapshot is read again after the wait.
    ProjectBuildMachine::Job job = [request](std::shared_ptr<ProjectBuildMachine> on, duzudevi::CancellationToken token) {
        return RemoteBuildJob::run(std::move(on), request, std::move(token));
    };
    const BuildJobOutcome outcome = co_await machine->enqueue(std::move(job), cancellation);
    Result result{outcome.success, outcome.success ? builtText(name, arguments) : failedText(name, outcome)};
    // Asking marks the chat as told, so ask once per result and always append the answer, whether
    // the build succeeded or failed.
    if (const std::optional<QString> notice = UploadedSettingsNotice::firstFor(chatThreadID, request.snapshot))
        result.text += QStringLiteral("\n\n") + *notice;
    co_return result;
}

} // namespace vosk::RemoteXcodeBuild
