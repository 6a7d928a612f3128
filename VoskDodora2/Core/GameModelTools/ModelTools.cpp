/*
 * Routes a model tool call to its handler and words the status line for it. A call first passes
 * the repository check, so a refusal comes before the tool name is even looked at, and the
 * handlers can rely on the folder of a Three.js template game. The chat's mode is then looked up
 * and passed on to generation, search and adding animations. The status line is made from the raw
 * call alone, without that check, so its helpers accept missing or wrongly typed parameters.
 */
#include "Core/GameModelTools/ModelTools.h"

#include "Core/GameModelTools/AnimationSearch.h"
#include "Core/GameModelTools/ModelAnimationTools.h"
#include "Core/GameModelTools/ModelGeneration.h"
#include "Core/GameModelTools/ModelList.h"
#include "Core/GameModelTools/ModelToolDefinitions.h"
#include "Core/GameTemplate/GameRepository.h"
#include "Core/Models/VoskProxy.h"
#include "Core/ToolCalls/ToolCallThreads.h"

namespace vosk::ModelTools {
namespace ModelToolsParts {
namespace {

using duzudevi::Json;

// Empty when there is no context for the invocation, or when the chat's thread has no mode value;
// ProxyModelClient then sends no mode header.
std::optional<QString> modeOf(const duzudevi::AgentTool& call)
{
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    return context ? VoskProxy::modeHeaderValue(context->chatThreadID) : std::nullopt;
}

// Meaningful only after gameRepository has found that the probe is not a Three.js template game.
// That is why a template with a known engine can be called a Phaser game here without looking at
// the engine again.
QString notThreeTemplateReason(const RepositoryProbe& probe)
{
    if (!probe.gameEngine)
        return QStringLiteral("its game.json does not name Phaser or Three.js");
    if (probe.hasGameTemplate)
        return QStringLiteral("it is a Phaser game, and 3D models are for Three.js games");
    // The engine is known but the template is incomplete, so the reason lists the absent files.
    return QStringLiteral("it is missing ")
        + RepositoryProbe::missingTemplateFiles(probe.url, probe.gameEngine).join(QStringLiteral(", "));
}

QString countedModels(const Json& parameters)
{
    const Json* models = parameters.is_object() && parameters.contains("models") ? &parameters["models"] : nullptr;
    // One element that is not an object makes the whole list count as 0. Two objects give "2 3D
    // models", one gives "a 3D model", and an empty or missing list gives "0 3D models".
    const bool isList = models && models->is_array()
        && std::all_of(models->begin(), models->end(), [](const Json& model) { return model.is_object(); });
    const std::size_t count = isList ? models->size() : 0;
    return count == 1 ? QStringLiteral("a 3D model") : QString::number(count) + QStringLiteral(" 3D models");
}

QString textOr(const Json& parameters, const char* key, const QString& fallback)
{
    // The order of the tests matters: contains guards the lookup of the key, and is_string guards
    // the conversion to a string below.
    const bool present = parameters.is_object() && parameters.contains(key) && parameters[key].is_string();
    return present ? QString::fromStdString(parameters[key].get<std::string>()) : fallback;
}

} // namespace
} // namespace ModelToolsParts

using namespace ModelToolsParts;

std::variant<QString, PackToolOutcome> gameRepository(const Json& parameters, const duzudevi::AgentScope& scope)
{
    const std::variant<GameRepository::Resolved, PackToolOutcome> game = GameRepository::resolve(parameters, scope);
    if (const auto* refused = std::get_if<PackToolOutcome>(&game))
        return *refused;
    const GameRepository::Resolved& resolved = std::get<GameRepository::Resolved>(game);
    if (resolved.probe.hasGameTemplate && resolved.probe.gameEngine == GameEngine::three)
        return resolved.probe.url;
    return PackToolOutcome::failure(resolved.name + QStringLiteral(" is not the Game template with Three.js (")
                                    + notThreeTemplateReason(resolved.probe)
                                    + QStringLiteral("), so the 3D model tools do not apply to it."));
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments once
// it suspends. Each branch returns, so call.parameters, scope and cancellation are moved from at
// most once, and call.name is left untouched for the comparisons.
QCoro::Task<PackToolOutcome> call(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                  duzudevi::CancellationToken cancellation)
{
    const std::variant<QString, PackToolOutcome> game = gameRepository(call.parameters, scope);
    if (const auto* refused = std::get_if<PackToolOutcome>(&game))
        co_return *refused;
    const QString repository = std::get<QString>(game);
    const std::optional<QString> mode = modeOf(call);
    if (call.name == generateToolName)
        co_return co_await generate(std::move(call.parameters), repository, std::move(scope), mode, std::move(cancellation));
    if (call.name == listToolName)
        co_return co_await list(repository);
    if (call.name == searchToolName)
        co_return co_await searchAnimations(std::move(call.parameters), mode, std::move(cancellation));
    if (call.name == addAnimationsToolName)
        co_return co_await addAnimations(std::move(call.parameters), repository, std::move(scope), mode,
                                         std::move(cancellation));
    if (call.name == removeAnimationsToolName)
        co_return co_await removeAnimations(std::move(call.parameters), repository, std::move(scope));
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    const Json& input = call.parameters;
    if (call.name == generateToolName) {
        const QString models = countedModels(input);
        return finished ? "Generated " + models : "Generating " + models + "...";
    }
    if (call.name == listToolName)
        return finished ? QStringLiteral("Listed the 3D models") : QStringLiteral("Listing the 3D models...");
    if (call.name == searchToolName) {
        const QString query = textOr(input, "query", QStringLiteral("animations"));
        return finished ? "Searched animations for " + query : "Searching animations for " + query + "...";
    }
    if (call.name == addAnimationsToolName) {
        const QString model = textOr(input, "model", QStringLiteral("a character"));
        return finished ? "Animated " + model : "Animating " + model + "...";
    }
    if (call.name == removeAnimationsToolName) {
        const QString model = textOr(input, "model", QStringLiteral("a character"));
        return finished ? "Removed animations from " + model : "Removing animations from " + model + "...";
    }
    return std::nullopt;
}

} // namespace vosk::ModelTools
