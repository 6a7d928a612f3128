/*
 * Answers a request for 3D models by deciding for each one whether to collect a job already under
 * way, reuse the installed model or start a new job, and then follows the jobs for a limited time.
 * The request is checked and a client made first; a failure in either ends the call with a
 * refusal. startPhase then sorts the models into jobs to follow and outcomes already settled, with
 * notes explaining any surprise. followJobs waits on the former, and finishGeneration turns both
 * into the tool's result.
 */
#include "Core/GameModelTools/ModelGeneration.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelGenerationRequest.h"
#include "Core/GameModelTools/ModelGenerationResult.h"
#include "Core/GameModelTools/ModelJobFollowUp.h"
#include "Core/GameModelTools/ModelJobTiming.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModelTools/ProxyModelClient.h"
#include "Core/GameModelTools/ProxyModelError.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/ModelInstallSwitch.h"
#include "Foundation/BackgroundWork.h"

namespace vosk::ModelTools {
namespace GenerationParts {
namespace {

using namespace std::chrono_literals;
using GameModelLibrary::Entry;
using GameModelLibrary::Job;

// How long a call follows its jobs after starting or collecting them.
constexpr std::chrono::seconds followUpTime = 480s;

void logInfo(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, message, fields);
}

// The message goes to the log and to the caller; the short reason is only recorded in the
// outcome's analytics.
PackToolOutcome refuse(const QString& message, const QString& reason)
{
    logInfo(QStringLiteral("generate_3d_models refused the call"), {{QStringLiteral("reason"), message}});
    PackToolOutcome outcome = PackToolOutcome::failure(message);
    outcome.analytics = {{"reason", reason.toStdString()}};
    return outcome;
}

// The pointer refers into the vector, so it is valid only while that vector lives unchanged. Null
// means no match, and the first of several equal names wins.
template<class Item>
const Item* firstNamed(const std::vector<Item>& items, const QString& name)
{
    const auto found = std::find_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

// Judges the installed file itself, not what was recorded about it. An animated request needs at
// least one clip and its texture is not looked at; a still one needs a texture and no clips.
bool fits(const GLBSummary& summary, const Job& request)
{
    if (request.animated)
        return !summary.animations.isEmpty();
    return summary.animations.isEmpty() && summary.textured;
}

QString resumeNote(const Job& running)
{
    QString note = QStringLiteral("this name was already being generated");
    if (running.animated)
        note += QStringLiteral(" animated");
    note += QStringLiteral(" from an earlier description (\"") + running.description + QStringLiteral("\")");
    if (running.textureResolution)
        note += QStringLiteral(" with a ") + *running.textureResolution + QStringLiteral(" texture");
    return note + QStringLiteral(", and that model was collected instead of starting another; to change it, ask again "
                                 "now that it is done");
}

// Names a single reason, the description before the texture. With the description unchanged and a
// recorded resolution of 1k against a request for another, the note ends in "which had a 1k
// texture". Equal description and resolution leave only a file that failed fits(), since
// startPhase would have reused it otherwise.
QString replaceNote(const Job& request, const Entry& entry)
{
    QString reason;
    if (entry.description != request.description)
        reason = QStringLiteral("since the request changed");
    else if (entry.textureResolution == request.textureResolution)
        reason = QStringLiteral("which was not ") + (request.animated ? "animated" : "textured");
    else
        reason = QStringLiteral("which had a ") + entry.textureResolution.value_or(QStringLiteral("2k"))
            + QStringLiteral(" texture");
    return QStringLiteral("it replaces the earlier '") + request.name + QStringLiteral("' model, ") + reason;
}

// Reads the model file off the calling thread. The parameters are values because the coroutine
// outlives the call expression that starts it.
QCoro::Task<std::optional<GLBSummary>> summaryOfInstalled(QString name, QString repository)
{
    std::function<std::optional<GLBSummary>()> work = [name, repository] {
        return GameModelLibrary::installedSummary(name, repository);
    };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

bool hasOutOfCredits(const QHash<QString, ModelOutcome>& outcomes)
{
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const ModelOutcome& outcome) { return std::holds_alternative<ModelOutOfCredits>(outcome); });
}

// Starts the request's job; its outcome when it could not be started.
QCoro::Task<std::optional<ModelOutcome>> startJob(Job request, ProxyModelClient client, QString repository,
                                                  std::vector<Job>* followed)
{
    // Exactly one of these is filled by the block below: a job to record, or the outcome to hand
    // back.
    std::optional<ProxyModelJob> started;
    std::optional<ModelOutcome> refused;
    try {
        started = co_await client.createJob(request.description, request.animated);
    } catch (const ProxyModelError& error) {
        // Lack of credits is kept apart from other failures because startPhase stops starting
        // further jobs after it, while an ordinary failure concerns this model alone.
        refused = error.kind() == ProxyModelError::Kind::outOfCredits ? ModelOutcome(ModelOutOfCredits())
                                                                       : ModelOutcome(ModelFailed{failureText(error)});
    } catch (const std::exception& error) {
        refused = ModelFailed{failureText(error)};
    }
    if (refused) {
        if (std::holds_alternative<ModelOutOfCredits>(*refused))
            logInfo(QStringLiteral("generate_3d_models: no credits to start a model"), {{QStringLiteral("name"), request.name}});
        else
            logInfo(QStringLiteral("generate_3d_models could not start a model"),
                    {{QStringLiteral("name"), request.name}, {QStringLiteral("reason"), std::get<ModelFailed>(*refused).reason}});
        co_return refused;
    }
    // The request is this coroutine's own copy; it becomes the job by taking the service's id and
    // stage. It is recorded before it is followed, so the job is on record even if the following
    // is cut short.
    request.id = started->id;
    request.stage = ProxyModelJob::stageName(started->stage);
    ModelTools::recordJob(request, repository);
    logInfo(QStringLiteral("generate_3d_models started a model"),
            {{QStringLiteral("name"), request.name},
             {QStringLiteral("animated"), request.animated},
             {QStringLiteral("texture"), request.textureResolution.value_or(QStringLiteral("2k"))},
             {QStringLiteral("job"), request.id}});
    // The caller's vector is written after a suspension, so it has to stay alive until this task
    // has been awaited.
    followed->push_back(request);
    co_return std::nullopt;
}

// Decides, model by model in request order, to collect, reuse or start.
QCoro::Task<GenerationState> startPhase(std::vector<Job> requested, ProxyModelClient client, QString repository)
{
    // Each request leaves the loop either in followed or in outcomes, which is what the later
    // phases build on.
    GenerationState state;
    state.requested = requested;
    // Read once, before the loop; jobs started during the loop are not seen in it.
    const GameModelLibrary::Manifest manifest = GameModelLibrary::readManifest(repository);
    for (const Job& request : requested) {
        // A running job comes before all other checks, even when the new request differs. Then the
        // recorded job is followed, not the request, and a note tells the user that the change was
        // not applied.
        if (const Job* running = firstNamed(manifest.jobs, request.name)) {
            if (running->description != request.description || running->animated != request.animated
                || running->textureResolution != request.textureResolution)
                state.startNotes[request.name].append(resumeNote(*running));
            logInfo(QStringLiteral("generate_3d_models resumes a model"), {{QStringLiteral("name"), running->name},
                                                                           {QStringLiteral("stage"), running->stage},
                                                                           {QStringLiteral("animated"), running->animated}});
            state.followed.push_back(*running);
            continue;
        }
        if (const Entry* entry = firstNamed(manifest.models, request.name)) {
            const std::optional<GLBSummary> summary = co_await summaryOfInstalled(request.name, repository);
            const bool sameRequest = entry->description == request.description
                && entry->textureResolution == request.textureResolution;
            // Reuse takes all three: the same description and resolution on record, a file that
            // can be summarised, and content that fits. If the file was deleted, a matching record
            // alone leads to a new job.
            if (sameRequest && summary && fits(*summary, request)) {
                state.outcomes.insert(request.name, ModelReady{*summary, true, {}});
                continue;
            }
            // Without a readable installed file there is nothing to speak of replacing, so no note
            // is made.
            if (summary)
                state.startNotes[request.name].append(replaceNote(request, *entry));
        }
        // Before it is paid for: a model its files cannot take their places for would be lost.
        if (const std::optional<QString> refusal = GameModelLibrary::ModelInstallSwitch::placeRefusal(repository, request.name)) {
            logInfo(QStringLiteral("generate_3d_models refused a model"), {{QStringLiteral("name"), request.name},
                                                                          {QStringLiteral("reason"), *refusal}});
            state.outcomes.insert(request.name, ModelFailed{*refusal + QStringLiteral(", so it was not generated.")});
            continue;
        }
        // After one refusal for credits, later models that would need a new job get the same
        // outcome without asking the service. Running and reusable models were dealt with above,
        // so they are still collected: if the second of three has no credits and the third is
        // already running, the third is followed.
        if (hasOutOfCredits(state.outcomes)) {
            state.outcomes.insert(request.name, ModelOutOfCredits());
            continue;
        }
        // An empty result means the job was started and startJob has already put it in followed.
        const std::optional<ModelOutcome> notStarted = co_await startJob(request, client, repository, &state.followed);
        if (notStarted)
            state.outcomes.insert(request.name, *notStarted);
    }
    co_return state;
}

} // namespace
} // namespace GenerationParts

using namespace GenerationParts;

// The parameters are taken by value so that they last across the suspensions below.
QCoro::Task<PackToolOutcome> generate(duzudevi::Json input, QString repositoryFolder, duzudevi::AgentScope scope,
                                      std::optional<QString> mode, duzudevi::CancellationToken cancellation)
{
    const std::variant<std::vector<Job>, QString> requested = requestedJobs(input);
    if (const auto* refusal = std::get_if<QString>(&requested))
        co_return refuse(*refusal, QStringLiteral("invalid_request"));

    std::optional<ProxyModelClient> client;
    std::optional<PackToolOutcome> refused;
    try {
        client = co_await ProxyModelClient::make(mode, cancellation);
    } catch (const std::exception& error) {
        // The message also tells the model calling the tool what to do instead, so that it does
        // not repeat a call that would fail the same way.
        refused = refuse(QStringLiteral("3D models cannot be generated: ") + failureText(error)
                             + QStringLiteral(" Build these objects from geometry instead, and do not call "
                                              "generate_3d_models again this turn."),
                         failureReason(error));
    }
    if (refused)
        co_return *refused;

    GenerationState state = co_await startPhase(std::get<std::vector<Job>>(requested), *client, repositoryFolder);
    // Set after the start phase, so time spent starting jobs does not shorten the following: if
    // starting took 30 seconds, following may last until 510 seconds after that phase began.
    const std::chrono::nanoseconds deadline = ModelJobTiming::current().clock() + followUpTime;
    QHash<QString, ModelDelivery> deliveries = co_await followJobs(state.followed, *client, repositoryFolder, deadline);
    // The state is moved only here, because followJobs above still needed its list of jobs.
    co_return co_await finishGeneration(std::move(state), std::move(deliveries), std::move(repositoryFolder), std::move(scope));
}

} // namespace vosk::ModelTools
