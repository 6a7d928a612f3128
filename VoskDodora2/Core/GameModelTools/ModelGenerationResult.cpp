/*
 * Turns deliveries into installed models and then into the text and numbers the tool returns.
 * finishGeneration first has collect settle each followed job: a delivered model is installed in
 * the background, and a failed or timed-out one becomes the matching outcome. These join the
 * outcomes already in the state, keyed by model name. It then reads the manifest and lets
 * outcomeLine write the line of each requested model while counting it. Installing has to be over
 * before the manifest is read, and the counts are complete only once every line is written.
 */
#include "Core/GameModelTools/ModelGenerationResult.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/GameModelRuntime.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDateTime>
#include <QLocale>

namespace vosk::ModelTools {
namespace ResultParts {
namespace {

using duzudevi::Json;
using GameModelLibrary::Job;

void logAt(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

// Adds the closing full stop itself, so a note is passed without one: "it only runs" becomes "
// Note: it only runs.". An empty list adds nothing.
QString shownNotes(const QStringList& notes)
{
    QString shown;
    for (const QString& note : notes)
        shown += QStringLiteral(" Note: ") + note + u'.';
    return shown;
}

// A summary means the install worked. Without one, error holds the reason, and kept may still be
// empty if no file could be saved.
struct Installed {
    std::optional<GLBSummary> summary;
    QString error;
    // Where a model paid for that could not be installed was kept, relative to the repository.
    QStringList kept;
};

// A file of a model paid for whose install failed, kept in the game under a
// name of its own ("<name>.kept-<stamp>.glb" at its top, then "-2" to "-10"
// after the stamp when taken), never written over anything: the model is
// not lost to the failure. Its name, or none when it could not be kept.
std::optional<QString> keptFile(const QByteArray& bytes, const QString& stem, const QString& repository)
{
    // Taken once, so all attempts share the stamp and differ only in the number after it. The C
    // locale keeps the digits plain whatever the user's language is.
    const QString stamp = QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyyMMdd-HHmmss"));
    constexpr int lastAttempt = 10;
    for (int attempt = 1; attempt <= lastAttempt; ++attempt) {
        const QString name = stem + QStringLiteral(".kept-") + stamp
            + (attempt > 1 ? u'-' + QString::number(attempt) : QString()) + QStringLiteral(".glb");
        const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(repository, name);
        // A refused place or a failed write ends the search at once; only a name already taken
        // leads to the next attempt.
        if (place.refusal)
            return std::nullopt;
        if (duzudevi::Paths::existsWithoutFollowing(place.path))
            continue;
        if (duzudevi::RepositoryFileWrites::writeFile(repository, name, bytes))
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

// The main file and the walking clip are kept independently, so one can be saved when the other
// cannot. For 'fox' the clip's name starts with "fox.walking.kept-", which tells the two apart.
// The result lists just the files that were really written.
QStringList keptDownload(const DeliveredModel& model, const QString& name, const QString& repository)
{
    QStringList kept;
    if (const std::optional<QString> file = keptFile(model.bytes, name, repository))
        kept.append(*file);
    if (model.walking) {
        if (const std::optional<QString> file = keptFile(*model.walking, name + QStringLiteral(".walking"), repository))
            kept.append(*file);
    }
    return kept;
}

// Installs off the calling thread: the check reads the whole file.
QCoro::Task<Installed> installDelivered(DeliveredModel model, Job job, QString repository)
{
    // The work owns its model and job and has its own copy of the repository path, so it depends
    // on nothing in the caller's frame while it runs on another thread. An exception from install
    // is turned into a result here, and the files are kept on that same background thread, while
    // their bytes are still at hand.
    std::function<Installed()> work = [model = std::move(model), job = std::move(job), repository] {
        try {
            return Installed{GameModelLibrary::install(model.bytes, model.walking, job.name, job.description,
                                                       job.textureResolution, repository),
                             {}, {}};
        } catch (const std::exception& error) {
            return Installed{std::nullopt, duzudevi::UserFacingError::descriptionOf(error),
                             keptDownload(model, job.name, repository)};
        }
    };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

// Settles one followed job. A missing delivery counts as a failure. A time-out leaves the job
// uncleared, because the line for ModelGenerating tells the agent to ask again with the same name
// and collect it. A failed delivery or install clears the job, as there is nothing left to
// collect.
QCoro::Task<ModelOutcome> collect(Job job, std::optional<ModelDelivery> delivery, QString repository)
{
    if (!delivery)
        co_return ModelFailed{QStringLiteral("it was never collected")};
    if (const auto* timedOut = std::get_if<DeliveryTimedOut>(&*delivery)) {
        logAt(duzudevi::VidivLogLevel::info, QStringLiteral("generate_3d_models left a model generating"),
              {{QStringLiteral("name"), job.name}, {QStringLiteral("stage"), timedOut->stage}});
        co_return ModelGenerating{timedOut->stage};
    }
    if (const auto* failed = std::get_if<DeliveryFailed>(&*delivery)) {
        logAt(duzudevi::VidivLogLevel::info, QStringLiteral("generate_3d_models: a model failed"),
              {{QStringLiteral("name"), job.name}, {QStringLiteral("reason"), failed->reason}});
        ModelTools::clearJob(job.name, repository);
        co_return ModelFailed{failed->reason};
    }
    const DeliveredModel model = std::get<DeliveredModel>(*delivery);
    const Installed installed = co_await installDelivered(model, job, repository);
    if (!installed.summary) {
        logAt(duzudevi::VidivLogLevel::error, QStringLiteral("generate_3d_models could not install a model"),
              {{QStringLiteral("name"), job.name}, {QStringLiteral("bytes"), model.bytes.size()},
               {QStringLiteral("error"), installed.error}, {QStringLiteral("kept"), installed.kept.join(u',')}});
        ModelTools::clearJob(job.name, repository);
        // Empty when nothing could be kept, so the message names a place only if there is one. Two
        // files are joined with "and".
        const QString keptAt = installed.kept.isEmpty()
            ? QString()
            : QStringLiteral(" The generated files were kept in the game at ") + installed.kept.join(QStringLiteral(" and "))
                + u'.';
        co_return ModelFailed{QStringLiteral("the model file could not be used: ") + installed.error + keptAt};
    }
    logAt(duzudevi::VidivLogLevel::info, QStringLiteral("generate_3d_models installed a model"),
          {{QStringLiteral("name"), job.name},
           {QStringLiteral("bytes"), model.bytes.size()},
           {QStringLiteral("triangles"), installed.summary->triangles},
           {QStringLiteral("animations"), installed.summary->animations.join(u',')},
           {QStringLiteral("notes"), model.notes.join(QStringLiteral("; "))}});
    // false marks the model as newly generated, which makes it count as ready and not as reused.
    co_return ModelReady{*installed.summary, false, model.notes};
}

// For a static model 'fox' with 5000 triangles and a 4k manifest entry the line starts "- fox:
// ready at assets/models/fox.glb, 5000 triangles, textured at 4k". The size, the createModel
// snippet and the notes follow.
QString readyLine(const QString& name, const ModelReady& ready, const GameModelLibrary::Manifest& manifest)
{
    const GLBSummary& summary = ready.summary;
    QString line = "- " + name + ": ready at assets/models/" + name + ".glb, " + QString::number(summary.triangles)
        + " triangles";
    // Having animations is reported as textured too, without a resolution; the manifest is
    // searched only for a textured model that has none.
    if (!summary.animations.isEmpty()) {
        line += ", textured and animated (" + summary.animations.join(QStringLiteral(", ")) + ")";
    } else if (summary.textured) {
        line += QStringLiteral(", textured");
        const auto entry = std::find_if(manifest.models.begin(), manifest.models.end(),
                                        [&name](const GameModelLibrary::Entry& each) { return each.name == name; });
        if (entry != manifest.models.end() && entry->textureResolution)
            line += " at " + *entry->textureResolution;
    }
    if (ready.reused)
        line += QStringLiteral(" (already generated from this description, reused at no cost)");
    const Json size = GameModelLibrary::sizeAtHeightOne(summary.minimum, summary.maximum);
    line += ". At height 1 it is " + decimalText(size["width"].get<double>()) + " wide (x) and "
        + decimalText(size["length"].get<double>()) + " long (z). "
        + GameModelLibrary::createModelSnippet(name, summary.textured, summary.animations) + ".";
    return line + shownNotes(ready.notes);
}

// Each requested model raises exactly one of these. A reused model is not counted in ready as
// well.
struct Counts {
    qint64 ready = 0;
    qint64 reused = 0;
    qint64 generating = 0;
    qint64 outOfCredits = 0;
    qint64 failed = 0;
};

QString outcomeLine(const QString& name, const ModelOutcome& outcome, const GameModelLibrary::Manifest& manifest,
                    Counts& counts)
{
    if (const auto* ready = std::get_if<ModelReady>(&outcome)) {
        // The conditional yields the chosen counter itself, not a copy, so the increment reaches
        // the caller's Counts.
        ++(ready->reused ? counts.reused : counts.ready);
        return readyLine(name, *ready, manifest);
    }
    if (const auto* generating = std::get_if<ModelGenerating>(&outcome)) {
        ++counts.generating;
        return "- " + name + ": still generating (" + generating->stage
            + " stage). Call generate_3d_models again later with the same name to collect it at no extra cost; build "
              "without it until then.";
    }
    if (std::holds_alternative<ModelOutOfCredits>(outcome)) {
        ++counts.outOfCredits;
        return "- " + name + ": not generated, the user has no credits left. Build it from geometry.";
    }
    ++counts.failed;
    // std::get throws if the outcome holds another alternative, so a new kind of outcome needs its
    // own branch above this point.
    return "- " + name + ": could not be generated: " + std::get<ModelFailed>(outcome).reason
        + " If the reason says what to change, you may ask for it once more with a description that fixes it; otherwise "
          "build it from geometry.";
}

} // namespace
} // namespace ResultParts

using namespace ResultParts;

QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 2 gives "2" and becomes "2.0", while 0.5 stays as it is. An exponent form such as "1e+20",
    // an infinity or a NaN must not get ".0" appended, as that would no longer read as the number.
    const bool plainInteger = !text.contains(u'.') && !text.contains(u'e') && !text.contains(QStringLiteral("inf"))
        && !text.contains(QStringLiteral("nan"));
    return plainInteger ? text + QStringLiteral(".0") : text;
}

QCoro::Task<PackToolOutcome> finishGeneration(GenerationState state, QHash<QString, ModelDelivery> deliveries,
                                              QString repositoryFolder, duzudevi::AgentScope scope)
{
    // Jobs are settled one after another, each install awaited before the next begins. The new
    // outcome replaces an earlier one stored under the same name.
    for (const Job& job : state.followed) {
        const auto found = deliveries.constFind(job.name);
        std::optional<ModelDelivery> delivery;
        if (found != deliveries.constEnd())
            delivery = *found;
        const ModelOutcome outcome = co_await collect(job, std::move(delivery), repositoryFolder);
        state.outcomes.insert(job.name, outcome);
    }
    // Read after the loop, so the lines below see the manifest as the installs left it.
    const GameModelLibrary::Manifest manifest = GameModelLibrary::readManifest(repositoryFolder);

    Counts counts;
    QStringList lines;
    for (const Job& job : state.requested) {
        // A requested model without a recorded outcome is reported and counted as failed, so it
        // still gets its line.
        const ModelOutcome outcome = state.outcomes.value(job.name, ModelFailed{QStringLiteral("unknown")});
        lines.append(outcomeLine(job.name, outcome, manifest, counts) + shownNotes(state.startNotes.value(job.name)));
    }
    const bool anyReady = counts.ready + counts.reused > 0;
    PackToolOutcome outcome;
    if (anyReady) {
        lines.append(QString());
        lines.append(usageNote);
        outcome.affectedFilePath = scope.displayPath(repositoryFolder + QStringLiteral("/src/models.js"));
    }
    // One usable model is enough for success, even if the others failed or are still generating.
    // The usage note and the path of src/models.js are likewise given only then.
    outcome.success = anyReady;
    outcome.message = lines.join(u'\n');
    const qint64 animated = std::count_if(state.requested.begin(), state.requested.end(), [](const Job& job) { return job.animated; });
    outcome.analytics = {{"model_count", qint64(state.requested.size())},
                         {"animated_count", animated},
                         {"ready_count", counts.ready},
                         {"reused_count", counts.reused},
                         {"generating_count", counts.generating},
                         {"out_of_credits_count", counts.outOfCredits},
                         {"failed_count", counts.failed}};
    co_return outcome;
}

} // namespace vosk::ModelTools
