/*
 * Adds library animations to a rigged character and removes them again. Both ways start with
 * animationRequest, which checks the input against the model's file and gives either a request or
 * the text of a refusal. Adding then makes the client, downloads the packs one by one, writes the
 * runtime and fits what was fetched. Removing needs no client and does its check and its work in a
 * single background job.
 */
#include "Core/GameModelTools/ModelAnimationTools.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelAnimations.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/GameModelRuntime.h"
#include "Core/GameModels/ModelSkeleton.h"
#include "Foundation/BackgroundWork.h"
#include "Json/UntypedJson.h"
#include "Storage/StateFile.h"

#include <QFileInfo>

namespace vosk::ModelTools {
namespace AnimationToolParts {
namespace {

using duzudevi::Json;

constexpr qsizetype mostAnimations = 8;

void logAt(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

// A model counts as rigged when its skeleton can be read. A file that cannot be read and one whose
// parsing throws both give false, so the caller has one refusal for all of these.
bool isRiggedCharacter(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return false;
    try {
        ModelSkeleton::read(GLBFile::read(read.bytes));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One bad item refuses the whole list, as does an empty list. Repeated ids are dropped at their
// first position: b, a, b gives b, a.
std::optional<QStringList> animationIDs(const Json& input)
{
    const Json* list = duzudevi::UntypedJson::arrayMember(input, "animations");
    if (!list || list->empty())
        return std::nullopt;
    QStringList ids;
    for (const Json& item : *list) {
        if (!item.is_string())
            return std::nullopt;
        const QString id = duzudevi::UntypedJson::text(item);
        if (!ModelAnimations::isAnimationID(id))
            return std::nullopt;
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString modelDisplayPath(const duzudevi::AgentScope& scope, const QString& repository, const QString& model)
{
    return scope.displayPath(repository + QStringLiteral("/assets/models/") + model + QStringLiteral(".glb"));
}

// Rethrowing is the way to get from the stored pointer back to the exception and its text. The
// pointer must not be null.
QString failureTextOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return failureText(error);
    }
}

} // namespace
} // namespace AnimationToolParts

using namespace AnimationToolParts;

// The order of the checks matters. The name is validated before a path is built from it, and the
// file's existence is tested before its skeleton, so a missing model is reported as missing and
// not as unanimated. Reads the model from disk, so both callers run it in the background.
std::variant<AnimationRequest, QString> animationRequest(const Json& input, const QString& repositoryFolder)
{
    const QString model = duzudevi::UntypedJson::stringMember(input, "model").value_or(QString()).trimmed();
    if (!GameModelLibrary::isValidName(model))
        return QStringLiteral("model must be the name of one of the game's 3D models, as list_3d_models gives it.");
    const ModelAnimations::Files modelFiles = ModelAnimations::files(model, repositoryFolder);
    if (!QFileInfo::exists(modelFiles.model))
        return "The game has no 3D model named '" + model + "'. Call list_3d_models for the models it has.";
    if (!isRiggedCharacter(modelFiles.model))
        return "'" + model + "' is not an animated character: only a humanoid generated with animated: true can take animations.";
    const std::optional<QStringList> ids = animationIDs(input);
    if (!ids)
        return QStringLiteral("animations must be a list of animation ids, like ['regular-jump'].");
    return AnimationRequest{model, *ids};
}

QCoro::Task<PackToolOutcome> addAnimations(Json input, QString repositoryFolder, duzudevi::AgentScope scope,
                                           std::optional<QString> mode, duzudevi::CancellationToken cancellation)
{
    // Captures copies, so the job on the other thread shares no variables with this coroutine.
    std::function<std::variant<AnimationRequest, QString>()> check = [input, repositoryFolder] {
        return animationRequest(input, repositoryFolder);
    };
    const std::variant<AnimationRequest, QString> request = co_await duzudevi::runInBackground(std::move(check));
    if (const auto* refusal = std::get_if<QString>(&request))
        co_return PackToolOutcome::failure(*refusal);
    const AnimationRequest asked = std::get<AnimationRequest>(request);
    // Counted after repeats are dropped: nine ids of which two are equal pass as eight. Only
    // adding has this limit; removing takes a list of any length.
    if (asked.ids.size() > mostAnimations)
        co_return PackToolOutcome::failure(QStringLiteral("At most 8 animations in one call."));

    std::optional<ProxyModelClient> client;
    // Set only when no client could be made. The call then ends before a download starts or the
    // model is touched.
    std::optional<PackToolOutcome> refused;
    try {
        client = co_await ProxyModelClient::make(mode, cancellation);
    } catch (const std::exception& error) {
        refused = PackToolOutcome::failure("Animations cannot be added: " + failureText(error)
                                           + " Animate this character in code instead.");
        refused->analytics = {{"reason", failureReason(error).toStdString()}};
    }
    if (refused)
        co_return *refused;

    QStringList fetched;
    std::vector<std::pair<QString, QString>> failures;
    for (const QString& id : asked.ids) {
        // Each id gets a fresh pointer, so an earlier failure does not carry over. A failed
        // download is noted with its text and the loop goes on to the next id.
        std::exception_ptr failure;
        try {
            co_await ModelAnimations::downloadPack(*client, id, repositoryFolder);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            failures.emplace_back(id, failureTextOf(failure));
        else
            fetched.append(id);
    }

    const ModelAnimations::Files modelFiles = ModelAnimations::files(asked.model, repositoryFolder);
    QStringList added;
    std::optional<QString> fitFailure;
    // When no pack was fetched, neither the runtime nor the model is written. The call still runs
    // on to the end, where the outcome is a failure that lists why each id was not added.
    if (!fetched.isEmpty()) {
        // The runtime first, so that the game's copy plays what is written
        // into the model; its failure is no failed fit.
        try {
            GameModelLibrary::installRuntime(repositoryFolder);
        } catch (const std::exception& error) {
            PackToolOutcome outcome = PackToolOutcome::failure(
                "The animations were not added: the game's 3D model runtime could not be written: " + failureText(error));
            outcome.analytics = {{"reason", "runtime_failed"}, {"requested_count", asked.ids.size()}};
            co_return outcome;
        }
        // An error here is kept apart from the download failures: it ends the call below, while
        // those only add lines to the reply.
        try {
            added = co_await ModelAnimations::add(*client, fetched, asked.model, modelFiles, repositoryFolder);
        } catch (const std::exception& error) {
            fitFailure = failureText(error);
        }
    }
    // Tests whether an error was stored, not its text, so one with an empty message still ends the
    // call.
    if (fitFailure) {
        logAt(duzudevi::VidivLogLevel::error, QStringLiteral("add_3d_model_animations could not fit"),
              {{QStringLiteral("model"), asked.model}, {QStringLiteral("animations"), fetched.join(u',')},
               {QStringLiteral("error"), *fitFailure}});
        PackToolOutcome outcome
            = PackToolOutcome::failure("The animations could not be fitted onto '" + asked.model + "': " + *fitFailure);
        outcome.analytics = {{"reason", "fit_failed"}, {"requested_count", asked.ids.size()}};
        co_return outcome;
    }
    QStringList failedTexts;
    for (const auto& [id, text] : failures)
        failedTexts.append(id + ": " + text);
    // Logged as a warning when nothing was added, and as info as soon as one animation was, even
    // if others failed.
    logAt(added.isEmpty() ? duzudevi::VidivLogLevel::warning : duzudevi::VidivLogLevel::info,
          QStringLiteral("add_3d_model_animations"),
          {{QStringLiteral("model"), asked.model}, {QStringLiteral("added"), added.join(u',')},
           {QStringLiteral("failed"), failedTexts.join(QStringLiteral("; "))}});

    QStringList lines;
    if (!added.isEmpty())
        lines.append("Added to '" + asked.model + "': " + added.join(QStringLiteral(", ")) + ". Play one with model.userData.play('"
                     + added.first() + "'); play('" + added.first() + "', { once: true }) plays it once and holds its last frame.");
    for (const auto& [id, text] : failures)
        lines.append("- " + id + " was not added: " + text);
    // Read from the model's files after the change, so the list also names clips from earlier
    // calls and is given even when nothing was added.
    lines.append("'" + asked.model + "' now has: " + ModelAnimations::currentClips(modelFiles).join(QStringLiteral(", ")) + ".");
    // Partial success counts as success: when two of three ids are added and one download fails,
    // the outcome succeeds, its text names the failed one, and the counts are 3, 2 and 1.
    PackToolOutcome outcome = PackToolOutcome::plain(!added.isEmpty(), lines.join(u'\n'));
    // The file is named as affected only when an animation was added to it.
    if (!added.isEmpty())
        outcome.affectedFilePath = modelDisplayPath(scope, repositoryFolder, asked.model);
    outcome.analytics = {{"requested_count", asked.ids.size()}, {"added_count", added.size()}, {"failed_count", failures.size()}};
    co_return outcome;
}

QCoro::Task<PackToolOutcome> removeAnimations(Json input, QString repositoryFolder, duzudevi::AgentScope scope)
{
    // Check, removal and reply share one job because they all work on files and nothing in between
    // has to be awaited. The captures are copies, as the job runs on another thread.
    std::function<PackToolOutcome()> work = [input, repositoryFolder, scope] {
        const std::variant<AnimationRequest, QString> request = animationRequest(input, repositoryFolder);
        if (const auto* refusal = std::get_if<QString>(&request))
            return PackToolOutcome::failure(*refusal);
        const AnimationRequest asked = std::get<AnimationRequest>(request);
        const ModelAnimations::Files modelFiles = ModelAnimations::files(asked.model, repositoryFolder);
        QStringList removed;
        try {
            // An exception from the removal becomes a failed outcome with its text, so it does not
            // leave the job.
            removed = ModelAnimations::remove(asked.ids, asked.model, modelFiles);
        } catch (const std::exception& error) {
            logAt(duzudevi::VidivLogLevel::warning, QStringLiteral("remove_3d_model_animations failed"),
                  {{QStringLiteral("model"), asked.model}, {QStringLiteral("animations"), asked.ids.join(u',')},
                   {QStringLiteral("error"), failureText(error)}});
            return PackToolOutcome::failure(failureText(error));
        }
        logAt(duzudevi::VidivLogLevel::info, QStringLiteral("remove_3d_model_animations"),
              {{QStringLiteral("model"), asked.model}, {QStringLiteral("removed"), removed.join(u',')}});
        // Read again after the removal, so it shows what is left; an empty list is worded as "no
        // animations".
        const QStringList now = ModelAnimations::currentClips(modelFiles);
        PackToolOutcome outcome = PackToolOutcome::plain(
            true, "Removed from '" + asked.model + "': " + removed.join(QStringLiteral(", ")) + ". It now has: "
                      + (now.isEmpty() ? QStringLiteral("no animations") : now.join(QStringLiteral(", "))) + ".");
        outcome.affectedFilePath = modelDisplayPath(scope, repositoryFolder, asked.model);
        return outcome;
    };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk::ModelTools
