/*
 * Runs the device build in stages: ready the machine, read settings and derive the signing
 * request, create the backend record, start the exec, then stream it and confirm the link. Stages
 * before the record can simply return an outcome, whereas later ones must also close the record,
 * and once an exec id is known they cancel the exec on failure. Cancellation is checked again
 * between awaits because each one may let time pass. The record, instance and account id travel
 * together in one struct, so the last stages act on the values the build was started with.
 */
#include "Core/DeviceInstalls/DeviceInstallBuild.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/BuildMachines/BuildEventStream.h"
#include "Core/BuildMachines/BuildMachineRequests.h"
#include "Core/BuildMachines/DeviceBuildRecord.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/DeviceInstalls/BuildSettingsTable.h"
#include "Core/DeviceInstalls/DeviceInstallProjects.h"
#include "Core/DeviceInstalls/SigningRequest.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>

namespace vosk::DeviceInstallBuild {

namespace {

const QString cancelledText = QStringLiteral("Device install build cancelled.");
constexpr int settingsTimeoutSeconds = 600;

BuildJobOutcome notRun(const QString& text)
{
    return BuildJobOutcome::notRun(text, QStringLiteral("not_run"));
}

// When nobody is signed in, the current id is empty and compares unequal to every account, so this
// returns false.
bool isSignedInAs(const QString& accountID)
{
    return VoskAuth::currentAccountID() == accountID;
}

// The text the model reads for a failed step.
QString failureText(const std::exception& error, const duzudevi::CancellationToken& cancellation)
{
    // Cancellation is tested before the error is described, because a cancelled step may fail with
    // some unrelated error, and the reader should see the cancel instead.
    if (cancellation.isCancelled() || dynamic_cast<const duzudevi::CancelledError*>(&error))
        return cancelledText;
    return deviceInstallFailureText(error);
}

void checkpoint(const duzudevi::CancellationToken& cancellation)
{
    if (cancellation.isCancelled())
        throw ToolFailure(cancelledText);
}

// The backend's record takes every ending after it exists; its own failure is dropped.
QCoro::Task<> reportFailed(DeviceBuildRecord record, QString message, QString accountID)
{
    co_await DeviceBuildRecord::reportFailure(record.id, message, accountID);
}

QCoro::Task<BuildJobOutcome> settingsJob(std::shared_ptr<ProjectBuildMachine> machine, QString commandLine,
                                         duzudevi::CancellationToken cancellation)
{
    ProjectBuildMachines::Command command{commandLine, QStringLiteral("."), {}, settingsTimeoutSeconds};
    co_return co_await ProjectBuildMachines::runOnMachine(std::move(machine), std::nullopt, command, cancellation);
}

// The scheme must build exactly the chosen application.
void requireOnlyApplication(const BuildSettingsTable& table, const QString& target)
{
    // Comparing whole lists refuses both none and several: applications {App, Demo} differ from
    // {App}, and so does an empty list. Targets of other product types, or without a PRODUCT_TYPE,
    // are ignored.
    QStringList applications;
    for (const auto& [name, settings] : table) {
        const auto type = settings.find(QStringLiteral("PRODUCT_TYPE"));
        if (type != settings.end() && type->second == XcodeProjectManager::applicationType)
            applications.append(name);
    }
    if (applications != QStringList{target})
        throw ToolFailure(QStringLiteral("The selected scheme must build only the application ") + target
                          + QStringLiteral(". Pass the app's scheme."));
}

} // namespace

// What a coroutine frame holds stays out of the anonymous namespace (GCC's unity builds).
struct Signing {
    // When this is set, the request below was never filled in, so test this field first.
    std::optional<BuildJobOutcome> failedJob;
    SigningRequest request;
};

namespace {

// Steps that read the machine's settings and the synced plists; a failed
// settings job comes back unchanged, any other refusal is thrown.
QCoro::Task<Signing> signingFromMachine(std::shared_ptr<ProjectBuildMachine> machine, DeviceInstallProject project,
                                        ProjectSnapshot snapshot, duzudevi::CancellationToken cancellation)
{
    Signing signing;
    // The scheme is queried first because its table also shows which applications it builds.
    // Extensions that it already lists need no job of their own.
    BuildJobOutcome application =
        co_await settingsJob(machine, BuildSettingsCommand::line(project, std::nullopt), cancellation);
    if (!application.success) {
        signing.failedJob = std::move(application);
        co_return signing;
    }
    BuildSettingsTable table = BuildSettingsCommand::parse(application.lines);
    requireOnlyApplication(table, project.target);
    for (const QString& extension : project.extensions) {
        if (table.contains(extension))
            continue;
        checkpoint(cancellation);
        BuildJobOutcome settings = co_await settingsJob(machine, BuildSettingsCommand::line(project, extension), cancellation);
        if (!settings.success) {
            signing.failedJob = std::move(settings);
            co_return signing;
        }
        // merge adds just the targets that are not yet in the table, so settings read through the
        // scheme win over those read again for a single target.
        table.merge(BuildSettingsCommand::parse(settings.lines));
    }
    // Comes after the settings jobs, since the local project could have been edited while they
    // were awaited, and before a request is derived from it.
    SigningRequest::checkUnchanged(project, snapshot);
    // Capturing the snapshot by reference works because it lives in this coroutine's frame and
    // make is not awaited here.
    signing.request = SigningRequest::make(project, table, [&snapshot](const QString& path) {
        return SigningRequest::readSyncedFile(path, snapshot);
    });
    checkpoint(cancellation);
    co_return signing;
}

// Until here nothing is on the backend: the machine is this account's,
// synced, on the asked Xcode version.
QCoro::Task<std::optional<BuildJobOutcome>> prepareMachine(std::shared_ptr<ProjectBuildMachine> machine,
                                                           DeviceInstallProject project, ProjectSnapshot snapshot,
                                                           QString accountID, duzudevi::CancellationToken cancellation)
{
    // An instance started under another account must not be reused for this one. Its id is read
    // before the reset, and an instance without an id has nothing to delete by.
    if (machine->instance() && machine->instanceAccountID() != accountID) {
        if (!machine->instance()->instanceId.isEmpty())
            deleteInstanceLater(machine->instance()->instanceId);
        machine->reset();
    }
    const ProjectBuildMachine::PhaseCallback noPhase;
    std::optional<BuildJobOutcome> notReady = co_await machine->syncProject(snapshot, noPhase, cancellation);
    if (notReady)
        co_return notReady;
    // Without a requested version, the machine keeps whichever Xcode it is bound to.
    if (project.xcodeVersion && machine->boundXcodeVersion() != *project.xcodeVersion) {
        std::optional<BuildJobOutcome> notBound = co_await machine->selectXcode(*project.xcodeVersion);
        if (notBound)
            co_return notBound;
    }
    if (!machine->instance())
        co_return notRun(QStringLiteral("Could not establish connection to build machine. Code correctness could not be "
                                        "verified. Do not attempt to build again during this conversation."));
    // Checked again because the account may have changed during the awaits above. Both the
    // instance's owner and the current sign-in must still match.
    if (machine->instanceAccountID() != accountID || !isSignedInAs(accountID))
        co_return notRun(QStringLiteral(
            "The Tarnwick account changed while preparing the build machine. Retry from the intended account."));
    co_return std::nullopt;
}

} // namespace

// Carries everything needed to follow or cancel a started exec. The instance is a copy, so
// cancelling still has its address and token after the machine object is reset.
struct SignedBuild {
    std::shared_ptr<ProjectBuildMachine> machine;
    XcodeInstanceState instance;
    DeviceBuildRecord record;
    QString execID;
    QString accountID;

    QCoro::Task<> cancelExec() const
    {
        co_await BuildMachineRequests::cancelExec(instance.apiUrl, execID, instance.token);
    }
};

namespace {

// Asks the backend to complete the record as a success, and trusts the upload only if the answer
// carries a confirmed link. A missing link is thrown into the catch below, so it gets the same
// opening text as a failed request. No failure report follows, as completion has already been
// requested.
QCoro::Task<BuildJobOutcome> confirmedLink(SignedBuild build)
{
    const QString unconfirmed = QStringLiteral("The IPA upload finished, but its install link could not be confirmed. ");
    try {
        const DeviceBuildRecord completed =
            co_await DeviceBuildRecord::complete(build.record.id, true, std::nullopt, build.accountID);
        const std::optional<QString> link = completed.confirmedInstallURL();
        if (!link)
            throw VoskAPIError::invalidResponse();
        BuildJobOutcome outcome = BuildJobOutcome::finished(0, {});
        outcome.installURL = *link;
        outcome.installExpiresAt = completed.expiryDate();
        co_return outcome;
    } catch (const std::exception& error) {
        co_return notRun(unconfirmed + deviceInstallFailureText(error));
    }
}

// Follows the signed build to its end; the record is completed on every path.
QCoro::Task<BuildJobOutcome> followSignedBuild(SignedBuild build, duzudevi::CancellationToken cancellation)
{
    // The exec is already running by now, so an early cancel must stop it and close the record as
    // well.
    if (cancellation.isCancelled()) {
        co_await build.cancelExec();
        co_await reportFailed(build.record, cancelledText, build.accountID);
        co_return notRun(cancelledText);
    }
    BuildJobOutcome streamed;
    std::optional<QString> streamFailure;
    {
        // Posting through the application object launches the cancel task on that object's thread,
        // whichever thread cancels. The enclosing block ends the registration before the result is
        // judged.
        duzudevi::CancellationRegistration handler(cancellation, [build] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [build] {
                duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("device_build_cancel_exec"),
                                     [build] { return build.cancelExec(); });
            });
        });
        // The callback holds the machine weakly, so a copy of the callback kept elsewhere does not
        // prolong the machine's life.
        const std::weak_ptr<ProjectBuildMachine> weak = build.machine;
        const std::function<void()> keepAlive = [weak] {
            if (const auto machine = weak.lock())
                machine->keepInstanceAlive();
        };
        try {
            streamed = co_await BuildEventStream::follow(build.instance, build.execID, build.machine->context(), keepAlive,
                                                         cancellation);
        } catch (const std::exception& error) {
            // C++ does not allow co_await inside a catch handler, so the text is stored here and
            // the cancel and report are awaited after the block.
            streamFailure = failureText(error, cancellation);
        }
    }
    // The stream can end normally even though a cancel came in. The cancel wins, also over a
    // successful build, and no link is confirmed.
    if (!streamFailure && cancellation.isCancelled())
        streamFailure = cancelledText;
    if (streamFailure) {
        co_await build.cancelExec();
        co_await reportFailed(build.record, *streamFailure, build.accountID);
        co_return notRun(*streamFailure);
    }
    if (streamed.success)
        co_return co_await confirmedLink(build);
    co_await build.cancelExec();
    // The stream's own message comes first. Without one, exit code 65 gives "(exit code 65)" and
    // an unknown code gives "(exit code -1)".
    const QString message = streamed.failureMessage.value_or(QStringLiteral("The signed device build failed (exit code %1).")
                                                                 .arg(streamed.exitCode.value_or(-1)));
    co_await reportFailed(build.record, message, build.accountID);
    // Unlike notRun, this outcome keeps the exit code and log lines, from which the caller builds
    // its error and log sections.
    BuildJobOutcome failed;
    failed.exitCode = streamed.exitCode;
    failed.lines = streamed.lines;
    failed.failureMessage = message;
    co_return failed;
}

QCoro::Task<BuildJobOutcome> startSignedBuild(std::shared_ptr<ProjectBuildMachine> machine, XcodeInstanceState instance,
                                              DeviceBuildRecord record, DeviceInstallProject project,
                                              SigningRequest request, QString accountID,
                                              duzudevi::CancellationToken cancellation)
{
    if (!instance.instanceId.isEmpty())
        machine->keepInstanceAlive();
    DeviceBuildExec exec{instance.instanceId,    project.machineProject, project.scheme,
                         project.configuration,  request.entitlements,   request.signingTargets};
    // Filled on both failing paths, an error or an answer without an exec id, and handled after
    // the try block because the report has to be awaited.
    QString failure;
    try {
        const DeviceBuildRecord started = co_await DeviceBuildRecord::startExec(record.id, exec, accountID);
        if (started.execId && !started.execId->isEmpty()) {
            SignedBuild build{machine, instance, record, *started.execId, accountID};
            co_return co_await followSignedBuild(std::move(build), cancellation);
        }
        failure = deviceInstallFailureText(VoskAPIError::invalidResponse());
    } catch (const std::exception& error) {
        failure = failureText(error, cancellation);
    }
    // Without an exec id there is nothing to cancel by, so the instance itself is given up. The id
    // must be read before the machine is reset.
    if (machine->instance() && !machine->instance()->instanceId.isEmpty())
        deleteInstanceLater(machine->instance()->instanceId);
    machine->reset();
    co_await reportFailed(record, failure, accountID);
    co_return notRun(failure);
}

} // namespace

QCoro::Task<BuildJobOutcome> run(std::shared_ptr<ProjectBuildMachine> machine, DeviceInstallProject project,
                                 ProjectSnapshot snapshot, QString accountID, duzudevi::CancellationToken cancellation)
{
    if (!isSignedInAs(accountID))
        co_return notRun(QStringLiteral("The Tarnwick account changed. Retry from the intended account."));
    const std::optional<BuildJobOutcome> notReady = co_await prepareMachine(machine, project, snapshot, accountID, cancellation);
    if (notReady)
        co_return *notReady;
    // prepareMachine returns empty only when an instance is present, so it can be dereferenced
    // here. The copy keeps later stages on the instance that was checked.
    const XcodeInstanceState instance = *machine->instance();

    Signing signing;
    try {
        checkpoint(cancellation);
        signing = co_await signingFromMachine(machine, project, snapshot, cancellation);
    } catch (const std::exception& error) {
        co_return notRun(failureText(error, cancellation));
    }
    if (signing.failedJob)
        co_return *signing.failedJob;

    QString serverProject;
    try {
        serverProject = co_await DeviceInstallProjects::shared().serverProject(project, accountID);
    } catch (const std::exception& error) {
        BuildJobOutcome outcome = notRun(failureText(error, cancellation));
        // The flag lets the caller record this failure under its own analytics stage instead of
        // the build stage.
        outcome.failedResolvingProject = true;
        co_return outcome;
    }
    // Last exit that leaves nothing to close. Once the record is created, a cancel also has to be
    // reported on it, as happens below.
    if (cancellation.isCancelled())
        co_return notRun(cancelledText);

    DeviceBuildRecord record;
    try {
        record = co_await DeviceBuildRecord::create(serverProject, signing.request.manifest, accountID);
    } catch (const std::exception& error) {
        co_return notRun(failureText(error, cancellation));
    }
    if (cancellation.isCancelled()) {
        co_await reportFailed(record, cancelledText, accountID);
        co_return notRun(cancelledText);
    }
    co_return co_await startSignedBuild(machine, instance, record, project, signing.request, accountID, cancellation);
}

} // namespace vosk::DeviceInstallBuild
