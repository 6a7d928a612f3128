/*
 * Runs one xcodebuild on a project's machine and decides, after each start, whether to finish,
 * retry or move to a fresh machine. The run first prepares the machine and gets an upload slot,
 * then loops over startExec with one unchanged request body. A refused start leads to a re-sync
 * and a wait, a missing project to a replacement, and other results end the job. Failures come
 * back as outcomes, so the queue's next job can go on.
 */
#include "Core/BuildMachines/RemoteBuildJob.h"

#include "Configuration/Vidiv.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Core/BuildMachines/RuntimeAPIClient.h"
#include "Foundation/UserFacingError.h"

namespace vosk::RemoteBuildJob {

namespace {

using duzudevi::Json;
using namespace std::chrono_literals;

// Refused starts allowed on one machine before it is replaced; the count begins again on the fresh
// one.
constexpr int startsPerMachine = 3;

void putIfGiven(std::map<QString, QString>& options, const char* key, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        options[QString::fromLatin1(key)] = *value;
}

// Optional parts are left out of the body when absent or empty, rather than sent as empty values.
Json execBody(const XcodeBuildArguments& arguments, const QString& signedUploadURL)
{
    Json options = Json::object();
    for (const auto& [key, value] : xcodebuildOptions(arguments))
        options[key.toStdString()] = value;
    Json body = {{"command", "xcodebuild"}, {"xcodebuild", options}, {"signedUploadUrl", signedUploadURL}};
    if (arguments.buildSettings && !arguments.buildSettings->empty()) {
        Json settings = Json::object();
        for (const auto& [key, value] : *arguments.buildSettings)
            settings[key.toStdString()] = value;
        body["buildSettings"] = settings;
    }
    if (arguments.env && !arguments.env->isEmpty())
        body["env"] = duzudevi::encodeJson(*arguments.env);
    return body;
}

// Looks for xcodebuild's own complaint in the output, closing quote included: "'App.xcodeproj'
// does not exist" matches, while an ordinary compile error does not. It suggests that the machine
// lacks the files, which a fresh, fully synced one can cure.
bool namesMissingContainer(const BuildJobOutcome& outcome)
{
    for (const QString& line : outcome.lines)
        if (line.contains(u".xcodeproj' does not exist") || line.contains(u".xcworkspace' does not exist"))
            return true;
    return false;
}

// Only this kind of error is worth retrying. The pointer form of dynamic_cast gives null for other
// exception types instead of throwing, and the prefix test is case-sensitive, so it depends on the
// exact wording of the detail.
bool isRefusedStart(const std::exception& error)
{
    const auto* provider = dynamic_cast<const InstanceProviderError*>(&error);
    return provider && provider->kind() == InstanceProviderError::Kind::buildFailed && provider->detail().startsWith(u"Build start failed");
}

void reportBuilding(const ProjectBuildMachine::PhaseCallback& phase)
{
    if (phase)
        phase(ProjectBuildMachine::Phase::building);
}

void logStartWarning(const QString& message, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), QStringLiteral("xcode_build_start")},
                                    {QStringLiteral("error"), error}});
}

// Gives none when the machine is ready, or else the outcome the job must end with.
QCoro::Task<std::optional<BuildJobOutcome>> prepare(std::shared_ptr<ProjectBuildMachine> machine, Request request,
                                                    duzudevi::CancellationToken cancellation)
{
    std::optional<ProjectSnapshot> snapshot;
    if (request.syncsFirst)
        snapshot = request.snapshot;
    std::optional<BuildJobOutcome> outcome = co_await machine->syncProject(snapshot, request.phase, cancellation);
    if (outcome)
        co_return outcome;
    const std::optional<QString>& version = request.arguments.xcodeVersion;
    // Comes after the sync, because a failed sync can move the machine to a fresh instance with no
    // version bound. A version already bound is not selected again.
    if (version && !version->isEmpty() && machine->boundXcodeVersion() != *version)
        co_return co_await machine->selectXcode(*version);
    co_return std::nullopt;
}

} // namespace

std::map<QString, QString> xcodebuildOptions(const XcodeBuildArguments& arguments)
{
    std::map<QString, QString> options{{QStringLiteral("sdk"), QStringLiteral("iphonesimulator")}};
    putIfGiven(options, "workspace", arguments.workspace);
    putIfGiven(options, "project", arguments.project);
    putIfGiven(options, "scheme", arguments.scheme);
    putIfGiven(options, "configuration", arguments.configuration);
    putIfGiven(options, "artifactName", arguments.artifactName);
    return options;
}

QCoro::Task<BuildJobOutcome> run(std::shared_ptr<ProjectBuildMachine> machine, Request request,
                                 duzudevi::CancellationToken cancellation)
{
    // Tested before any remote work, so a repeated request costs nothing. A machine that has built
    // nothing holds no name and never matches.
    if (!request.rebuilds && machine->lastBuiltAssetName() == request.assetName)
        co_return BuildJobOutcome::alreadyBuilt();
    const std::optional<BuildJobOutcome> notReady = co_await prepare(machine, request, cancellation);
    if (notReady)
        co_return *notReady;

    // Asked for only once the machine is ready, so that no slot is requested for a build that
    // cannot start.
    RuntimeAsset slot;
    try {
        slot = co_await RuntimeAPIClient::createAsset(request.assetName, cancellation);
    } catch (const std::exception& error) {
        co_return BuildJobOutcome::notRun(QStringLiteral("Could not prepare the build's upload: ")
                                              + duzudevi::UserFacingError::descriptionOf(error),
                                          QStringLiteral("upload_unavailable"));
    }
    reportBuilding(request.phase);
    const Json body = execBody(request.arguments, slot.signedUploadUrl);
    // What the job keeps across its starts.
    bool mayReplace = true;
    // Both flags change together at the first replacement: mayReplace stops a second move for a
    // missing project, and replaced ends the job when the fresh machine refuses its starts too.
    bool replaced = false;
    int failedStarts = 0;
    bool checkCancellation = true;
    for (;;) {
        if (checkCancellation && cancellation.isCancelled())
            co_return BuildJobOutcome::cancelled();
        checkCancellation = true;
        // The result is carried out of the try block because C++ forbids co_await inside a catch
        // handler, and the recovery below has to await.
        std::optional<BuildJobOutcome> outcome;
        QString failure;
        bool refused = false;
        try {
            outcome = co_await machine->startExec(body, cancellation);
        } catch (const duzudevi::CancelledError&) {
            co_return BuildJobOutcome::cancelled();
        } catch (const std::exception& error) {
            refused = isRefusedStart(error);
            // The cast holds because isRefusedStart has just checked the type.
            failure = refused ? static_cast<const InstanceProviderError&>(error).detail() : duzudevi::UserFacingError::descriptionOf(error);
        }
        if (outcome) {
            if (outcome->success) {
                machine->setLastBuiltAssetName(request.assetName);
                co_return *outcome;
            }
            // An ordinary failed build is the answer itself and is returned with its output. Only
            // a missing project on the first machine goes on to a replacement.
            if (!namesMissingContainer(*outcome) || !mayReplace)
                co_return *outcome;
            const std::optional<BuildJobOutcome> notReplaced =
                co_await machine->replaceMachine(request.snapshot, request.phase, cancellation);
            if (notReplaced)
                co_return *notReplaced;
            mayReplace = false;
            replaced = true;
            failedStarts = 0;
            reportBuilding(request.phase);
            continue;
        }
        // Other errors are not retried: the job ends at the first one.
        if (!refused) {
            logStartWarning(QStringLiteral("The build could not be started"), failure);
            co_return BuildJobOutcome::notRun(failure, QStringLiteral("start_failed"));
        }
        logStartWarning(QStringLiteral("Build failed to start (attempt %1/%2)").arg(failedStarts + 1).arg(startsPerMachine),
                   failure);
        // With three starts, failedStarts is 0, 1 and 2 at the refusals, so the third one replaces
        // the machine. The count then returns to 0 and the fresh machine gets three starts of its
        // own, at most six in all.
        if (failedStarts == startsPerMachine - 1) {
            const std::optional<BuildJobOutcome> notReplaced =
                co_await machine->replaceMachine(request.snapshot, request.phase, cancellation);
            if (notReplaced)
                co_return *notReplaced;
            reportBuilding(request.phase);
            // The second machine has used up its starts as well. It has just been replaced, so the
            // machine is left with a fresh instance although this job gives up.
            if (replaced)
                co_return BuildJobOutcome::machineUnavailable();
            mayReplace = false;
            replaced = true;
            failedStarts = 0;
            continue;
        }
        // Best effort: a failed re-sync does not end the job, since the next start shows whether
        // the machine works. Cancellation is swallowed here too and is picked up by the test
        // below.
        try {
            co_await machine->syncSnapshot(request.snapshot, cancellation);
        } catch (...) {
        }
        reportBuilding(request.phase);
        ++failedStarts;
        if (cancellation.isCancelled())
            co_return BuildJobOutcome::cancelled();
        // An interrupted wait is ignored and leads straight to the next start.
        try {
            co_await machine->context().sleep(2s, cancellation);
        } catch (...) {
        }
        // The next pass skips the test at the top of the loop; a cancellation during the wait is
        // left to startExec, which gets the same token.
        checkCancellation = false;
    }
}

} // namespace vosk::RemoteBuildJob
