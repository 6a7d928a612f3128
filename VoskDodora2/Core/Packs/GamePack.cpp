#include "Core/Packs/GamePack.h"

#include "Core/GameModelTools/ModelToolDefinitions.h"
#include "Core/GameModelTools/ModelTools.h"
#include "Core/GameTemplate/GameIcon.h"
#include "Core/GameTemplate/GameRepository.h"
#include "Core/GameTemplate/GameSetUp.h"
#include "Core/GameTemplate/GameTemplateEngine.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Prompts/HostedPrompts.h"

#include <QFileInfo>

namespace vosk {

namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;

template<class Predicate>
std::vector<RepositoryProbe> those(const std::vector<RepositoryProbe>& repositories, Predicate predicate)
{
    std::vector<RepositoryProbe> chosen;
    std::copy_if(repositories.begin(), repositories.end(), std::back_inserter(chosen), predicate);
    return chosen;
}

// Phaser before Three.js, each once, for the engines the template repositories use.
std::vector<GameEngine> enginesInUse(const std::vector<RepositoryProbe>& templates)
{
    std::vector<GameEngine> engines;
    for (const GameEngine engine : {GameEngine::phaser, GameEngine::three}) {
        const bool used = std::any_of(templates.begin(), templates.end(),
                                      [engine](const RepositoryProbe& repository) { return repository.gameEngine == engine; });
        if (used)
            engines.push_back(engine);
    }
    return engines;
}

PromptBlock engineBlock(GameEngine engine)
{
    return engine == GameEngine::phaser ? PromptBlock::game2D : PromptBlock::game3D;
}

PromptBlock skillsBlock(GameEngine engine)
{
    return engine == GameEngine::phaser ? PromptBlock::gameSkills2D : PromptBlock::gameSkills3D;
}

// The skills of the engines in use, under the non-blank heads of the engines that have any.
void addSkills(PackOutput& output, const std::vector<GameEngine>& engines)
{
    QStringList heads;
    for (const GameEngine engine : engines) {
        const std::vector<Skill>& skills = GamePack::skills(engine);
        output.skills.insert(output.skills.end(), skills.begin(), skills.end());
        const QString head = HostedPrompts::currentText(skillsBlock(engine));
        if (!skills.empty() && !head.trimmed().isEmpty())
            heads.append(head);
    }
    if (output.skills.empty())
        return;
    const QString head = heads.join(u' ');
    output.promptSections.append(head.isEmpty() ? QString() : head + u'\n' + Skill::listing(output.skills));
}

// "Phaser 4" or "Three.js" for exactly "phaser" or "three", else "the game".
QString engineInTexts(const AgentTool& call)
{
    const duzudevi::Json& parameters = call.parameters;
    if (!parameters.is_object() || !parameters.contains("engine") || !parameters["engine"].is_string())
        return QStringLiteral("the game");
    const std::optional<GameEngine> engine
        = duzudevi::enumFromString<GameEngine>(QString::fromStdString(parameters["engine"].get<std::string>()));
    return engine ? GameTemplateEngine::displayName(*engine) : QStringLiteral("the game");
}

} // namespace

const QSet<QString>& GamePack::toolNames() const
{
    static const QSet<QString> names = QSet<QString>{GameSetUp::toolName, GameIcon::toolName} + ModelTools::toolNames();
    return names;
}

const std::vector<Skill>& GamePack::skills(GameEngine engine)
{
    return Skill::loadOnce(engine == GameEngine::phaser ? QStringLiteral("game") : QStringLiteral("game3d"));
}

std::optional<QString> GamePack::iconURL(const RepositoryProbe& repository) const
{
    const QString icon = repository.url + QStringLiteral("/assets/icon.png");
    const QFileInfo file(icon);
    if (!file.exists() || file.isDir())
        return std::nullopt;
    return icon;
}

PackOutput GamePack::output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe&) const
{
    const std::vector<RepositoryProbe> empty
        = those(repositories, [](const RepositoryProbe& repository) { return repository.hasNoFiles; });
    const std::vector<RepositoryProbe> templates
        = those(repositories, [](const RepositoryProbe& repository) { return repository.hasGameTemplate; });
    const std::vector<GameEngine> engines = enginesInUse(templates);

    PackOutput output;
    output.promptSections.append(HostedPrompts::currentText(PromptBlock::gameMac));
    if (!empty.empty()) {
        output.tools.push_back(GameSetUp::definition(RepositoryProbe::keysOf(empty)));
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::gameEmpty));
    }
    for (const GameEngine engine : engines)
        output.promptSections.append(HostedPrompts::currentText(engineBlock(engine)));
    if (!templates.empty()) {
        output.tools.push_back(GameIcon::definition(RepositoryProbe::keysOf(templates)));
        const std::vector<RepositoryProbe> threeGames = those(templates, [](const RepositoryProbe& repository) {
            return repository.gameEngine == GameEngine::three;
        });
        if (!threeGames.empty()) {
            const std::vector<duzudevi::Json> modelTools = ModelTools::definitions(RepositoryProbe::keysOf(threeGames));
            output.tools.insert(output.tools.end(), modelTools.begin(), modelTools.end());
        }
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::gameTemplate));
        output.sharedTools.push_back({SharedTool::haptics, RepositoryProbe::keysOf(templates), true});
    }
    if (templates.size() + empty.size() < repositories.size())
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::gameOther));
    const std::vector<RepositoryProbe> runnable = those(repositories, [](const RepositoryProbe& repository) {
        return repository.type == RepoType::webApp || repository.type == RepoType::game;
    });
    output.sharedTools.push_back({SharedTool::runCheck, RepositoryProbe::keysOf(runnable), true});
    addSkills(output, engines);
    return output;
}

QCoro::Task<PackToolOutcome> GamePack::run(AgentTool call, AgentScope scope, duzudevi::CancellationToken cancellation) const
{
    if (ModelTools::toolNames().contains(call.name))
        co_return co_await ModelTools::call(std::move(call), std::move(scope), std::move(cancellation));
    if (call.name == GameSetUp::toolName)
        co_return co_await GameSetUp::setUpTemplate(std::move(call.parameters), std::move(scope));
    const std::variant<GameRepository::Resolved, PackToolOutcome> game
        = GameRepository::resolveTemplate(call.parameters, scope);
    if (const auto* refused = std::get_if<PackToolOutcome>(&game))
        co_return *refused;
    if (call.name != GameIcon::toolName)
        co_return PackToolOutcome::unknownTool(call.name);
    const QString repository = std::get<GameRepository::Resolved>(game).probe.url;
    co_return co_await GameIcon::generateIcon(std::move(call.parameters), repository, std::move(scope),
                                              std::move(cancellation));
}

std::optional<QString> GamePack::statusLine(const AgentTool& call, bool finished) const
{
    if (call.name == GameSetUp::toolName) {
        const QString engine = engineInTexts(call);
        return finished ? "Set the game up with " + engine : "Setting the game up with " + engine + "...";
    }
    if (call.name == GameIcon::toolName)
        return finished ? QStringLiteral("Made the game's icon") : QStringLiteral("Drawing the game's icon...");
    return ModelTools::statusLine(call, finished);
}

} // namespace vosk
