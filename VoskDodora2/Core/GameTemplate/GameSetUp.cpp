/*
 * Sets up an empty game repository from the bundled template of the chosen engine. setUpTemplate
 * checks the repository, the engine and the bundled files before copyTemplate queues the writing
 * and the commit, so a refusal from those checks leaves the repository as it was. The outcome then
 * depends on the files alone: files that could not be written are a failure, while files written
 * without a commit are still a success whose text leaves the commit out.
 */
#include "Core/GameTemplate/GameSetUp.h"

#include "Configuration/Vidiv.h"
#include "Core/GameTemplate/GameRepository.h"
#include "Core/GameTemplate/GameTemplateCopy.h"
#include "Core/GameTemplate/GameTemplateEngine.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Templates/AppTemplateFiles.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerIdentity.h"
#include "Git/RepositoryQueues.h"

namespace vosk::GameSetUp {
namespace {

using duzudevi::Json;

// Names files such as index.html, src/main.js and src/haptics.js, so it has to follow the bundled
// templates when their files change.
const char* const toolDescription
    = "Set up an empty game repository as the app's Game template in one engine: Phaser 4 for a 2D game or Three.js "
      "for a 3D game. It writes the template's files, named after the repository (index.html, src/main.js with a "
      "starting scene, the engine vendored under vendor/, src/haptics.js, src/icons.js) and commits them as the "
      "initial commit. For a browser game, call it first in a repository that has no files yet, deciding the engine "
      "from what the user asked for; the user need not be asked which engine unless the request is genuinely "
      "ambiguous between 2D and 3D. From your next round you get that engine's instructions, skills and tools; build "
      "the game then, on the template's files. A game for another engine or platform (Unity, Godot, a native game) is "
      "built with the general tools instead.";

// The words phaser and three are the values of the schema's enum and what engineArgument reads, so
// all three places have to agree.
const char* const engineDescription
    = "phaser for a 2D game (Phaser 4: sprites, tilemaps, arcade physics), three for a 3D game (Three.js: a camera in "
      "a 3D scene, generated 3D models). Decide from the user's request: a game described as 3D, first-person, "
      "third-person, or with a camera moving through a world is three; a game described as 2D, top-down, "
      "side-scrolling, platformer, puzzle or pixel art is phaser; when the request does not say, phaser.";

const QString action = QStringLiteral("create_game");

// The fields are taken by value because the action is added to them here; callers give only what
// is particular to their message.
void logWarning(const QString& message, duzudevi::LogFields fields)
{
    fields.insert(QStringLiteral("action"), action);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, fields);
}

// Refuses a repository that is not an empty game repository.
std::variant<GameRepository::Resolved, PackToolOutcome> emptyGame(const Json& parameters,
                                                                  const duzudevi::AgentScope& scope)
{
    std::variant<GameRepository::Resolved, PackToolOutcome> game = GameRepository::resolve(parameters, scope);
    const auto* resolved = std::get_if<GameRepository::Resolved>(&game);
    // Returns both good and bad news: a refusal from resolve as it came, or the resolved
    // repository when it has no files.
    if (!resolved || resolved->probe.hasNoFiles)
        return game;
    // Asked before the general refusal, since a repository with the template has files too and
    // would otherwise be told to go on without it.
    if (resolved->probe.hasGameTemplate)
        return PackToolOutcome::failure(resolved->name
                                        + QStringLiteral(" is already set up as the Game template; build on its files."));
    return PackToolOutcome::failure(resolved->name
                                    + QStringLiteral(" already has files, so it cannot be set up from the template: "
                                                     "work on it as it is."));
}

std::optional<GameEngine> engineArgument(const Json& parameters)
{
    const std::optional<QString> text = ToolArguments::text(parameters, "engine");
    if (!text)
        return std::nullopt;
    // Lower case first, so "Phaser" or "THREE" is accepted as well. A missing argument and an
    // unknown engine both give no value, and setUpTemplate answers them with one message.
    return duzudevi::enumFromString<GameEngine>(text->toLower());
}

// The message is for the model, the short reason for the analytics. It needs a known engine, so
// refusals made before the engine is read use PackToolOutcome::failure directly.
PackToolOutcome refusal(const QString& message, GameEngine engine, const char* reason)
{
    PackToolOutcome outcome = PackToolOutcome::failure(message);
    outcome.analytics = {{"engine", duzudevi::enumToString(engine)}, {"reason", reason}};
    return outcome;
}

// The files put and committed on the repository's queue, so that no other git
// operation of the app meets the first commit; whether it committed, or the
// failure's text.
QCoro::Task<std::variant<bool, QString>> copyTemplate(QString repository, QList<AppTemplateFile> files)
{
    // Read now, as every commit of the app reads it, before the turn.
    const duzudevi::CommitIdentity identity = duzudevi::GitManager::commitIdentity();
    // Holds its own copies of the path, files and identity, because the queue may run it after
    // this coroutine has been suspended. The file list is moved in and not used here again.
    auto placeAndCommit = [repository, files = std::move(files), identity] {
        return GameTemplateCopy::place(repository, files, identity);
    };
    QCoro::Task<bool> placed = duzudevi::RepositoryQueues::shared().perform(repository, std::move(placeAndCommit));
    std::optional<QString> failure;
    bool committed = false;
    try {
        // False is no failure: GameTemplateCopy::place gives it when the files are in place but
        // this call made no commit. Files that could not be put arrive as an exception, whose text
        // becomes the other half of the variant.
        committed = co_await std::move(placed);
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
    }
    if (failure)
        co_return *failure;
    co_return committed;
}

// With 12 files and no commit the middle reads "12 files written. Its instructions, skills and
// tools are offered from your next round"; with a commit, " and committed as the initial commit"
// stands before the full stop.
QString setUpText(const QString& name, GameEngine engine, qsizetype fileCount, bool committed)
{
    return name + QStringLiteral(" is set up as a ") + GameTemplateEngine::displayName(engine)
        + QStringLiteral(" game: ") + QString::number(fileCount) + QStringLiteral(" files written")
        + (committed ? QStringLiteral(" and committed as the initial commit") : QString())
        + QStringLiteral(". Its instructions, skills and tools are offered from your next round; read index.html and "
                         "src/main.js there before building on them.");
}

} // namespace

// The enum offers the two names engineArgument is given to read; another engine needs its name
// here and in both descriptions.
Json definition(const QStringList& emptyRepositories)
{
    Json properties = {{"engine", {{"type", "string"}, {"enum", Json::array({"phaser", "three"})},
                                   {"description", engineDescription}}}};
    Json required = Json::array({"engine"});
    addRepositoryProperty(properties, required, emptyRepositories,
                          QStringLiteral("The empty game repository to set up."));
    return {{"name", toolName},
            {"description", toolDescription},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

// Takes its arguments by value, as they are still needed after the wait for the queue, when the
// caller's own may be gone.
QCoro::Task<PackToolOutcome> setUpTemplate(Json parameters, duzudevi::AgentScope scope)
{
    const std::variant<GameRepository::Resolved, PackToolOutcome> game = emptyGame(parameters, scope);
    if (const auto* refused = std::get_if<PackToolOutcome>(&game))
        co_return *refused;
    const GameRepository::Resolved resolved = std::get<GameRepository::Resolved>(game);
    const std::optional<GameEngine> engine = engineArgument(parameters);
    if (!engine)
        co_return PackToolOutcome::failure(QStringLiteral("engine must be phaser (a 2D game) or three (a 3D game)."));

    // The repository's name is handed over because the template's files are named after it. An
    // empty list must stop here: the copy would otherwise go ahead with nothing and report "0
    // files written".
    const QList<AppTemplateFile> files = appTemplateFiles(GameTemplateEngine::templateFolder(*engine), resolved.name);
    if (files.isEmpty())
        co_return refusal(QStringLiteral("The ") + GameTemplateEngine::displayName(*engine)
                              + QStringLiteral(" template is not in the app bundle. Tell the user."),
                          *engine, "template_missing");
    const QString folder = resolved.repository.url;
    const std::variant<bool, QString> copied = co_await copyTemplate(folder, files);
    // The same error text goes to the log and to the model, so a report from the user can be
    // matched with the log.
    if (const auto* error = std::get_if<QString>(&copied)) {
        logWarning(QStringLiteral("The game template's files could not be written"),
                   {{QStringLiteral("engine"), duzudevi::enumToString(*engine)}, {QStringLiteral("error"), *error}});
        co_return refusal(QStringLiteral("The template's files could not be written: ") + *error, *engine,
                          "write_failed");
    }
    const bool committed = std::get<bool>(copied);
    // Success even when committed is false; the analytics below keep the two cases apart.
    PackToolOutcome outcome = PackToolOutcome::plain(true, setUpText(resolved.name, *engine, files.size(), committed));
    outcome.affectedFilePath = scope.displayPath(folder + QStringLiteral("/index.html"));
    outcome.analytics = {{"engine", duzudevi::enumToString(*engine)}, {"committed", committed}};
    co_return outcome;
}

} // namespace vosk::GameSetUp
