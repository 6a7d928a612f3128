#include "Core/Packs/IOSAppPack.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Build/BuildLayout.h"
#include "Core/DeviceInstalls/DeviceInstallLink.h"
#include "Core/Backend/OnMainThread.h"
#include "Core/BuildMachines/RemoteXcodeBuild.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Foundation/Paths.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Packs/XcodeRunCommand.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/Prompts/PromptBlocks.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/AppImages/AppImageTools.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeBuild/XcodeBuildArgumentsCheck.h"
#include "Core/XcodeBuild/XcodeBuildDefinition.h"
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include <chrono>

namespace vosk {

namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;

const QString openSimulatorName = QStringLiteral("open_simulator");

std::optional<QString> textArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_string())
        return std::nullopt;
    return QString::fromStdString(parameters[key].get<std::string>());
}

// The Xcode build's workspace or project, absolute from the project root.
std::optional<QString> absoluteFromRoot(const std::optional<QString>& path, const AgentScope& scope)
{
    if (!path || path->startsWith(u'/'))
        return path;
    return duzudevi::Paths::standardized(*scope.root() + u'/' + *path);
}

// The build goes to the project's build machine; its text replaces the local one.
QCoro::Task<LocalIOSRuns::BuildResult> buildOnProjectMachine(ScopedRepository repository, XcodeBuildArguments arguments,
                                                   AgentScope scope, QString chatThreadID,
                                                   duzudevi::CancellationToken cancellation)
{
    const RemoteXcodeBuild::Result result = co_await RemoteXcodeBuild::build(
        *BuildLayout::make(scope), arguments, duzudevi::Paths::lastComponent(repository.url), chatThreadID, cancellation);
    co_return LocalIOSRuns::BuildResult{result.success, result.text};
}

} // namespace

const QSet<QString>& IOSAppPack::toolNames() const
{
    static const QSet<QString> names = [] {
        QSet<QString> collected{XcodeBuildTool::name, openSimulatorName, DeviceInstallLink::toolName,
                                XcodeRunCommand::name};
        collected.unite(XcodeProjectTools::toolNames());
        collected.unite(AppImageTools::toolNames());
        return collected;
    }();
    return names;
}

const std::vector<Skill>& IOSAppPack::skills()
{
    return Skill::loadOnce(QStringLiteral("ios"));
}

std::optional<QList<TemplateFile>> IOSAppPack::projectTemplate(const QString& projectName) const
{
    return ProjectTemplateFiles::writeIOSApp(projectName);
}

std::optional<QString> IOSAppPack::iconURL(const RepositoryProbe& repository) const
{
    if (!repository.xcodeProject)
        return std::nullopt;
    const QString bundle = *repository.xcodeProject;
    const QString name = duzudevi::Paths::lastComponent(bundle).chopped(duzudevi::Paths::extension(bundle).size() + 1);
    return XcodeProjectTools::appIconImage(duzudevi::Paths::parent(bundle), name);
}

PackOutput IOSAppPack::output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe&) const
{
    const QStringList keys = RepositoryProbe::keysOf(repositories);
    PackOutput output;
    output.tools = {XcodeBuildTool::definition(keys), openSimulatorDefinition(keys), XcodeRunCommand::definition(),
                    DeviceInstallLink::definition(keys)};
    output.promptSections.append(HostedPrompts::currentText(PromptBlock::iosAppMac));
    output.sharedTools.push_back({SharedTool::runCheck, keys, false});

    std::vector<RepositoryProbe> withProject;
    std::copy_if(repositories.begin(), repositories.end(), std::back_inserter(withProject),
                 [](const RepositoryProbe& repository) { return repository.xcodeProject.has_value(); });
    if (withProject.empty()) {
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::iosAppNoProjectTools));
    } else {
        for (Json& definition : XcodeProjectTools::toolDefinitions(RepositoryProbe::keysOf(withProject)))
            output.tools.push_back(std::move(definition));
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::iosAppProjectTools));
        for (Json& definition : AppImageTools::generateAppIconTool(RepositoryProbe::keysOf(withProject)))
            output.tools.push_back(std::move(definition));
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::iosAppImageTools));
    }

    QStringList withKeyManager;
    for (const RepositoryProbe& repository : repositories) {
        if (repository.hasKeyManager)
            withKeyManager.append(repository.key);
    }
    if (!withKeyManager.isEmpty()) {
        output.sharedTools.push_back({SharedTool::apiKeys, withKeyManager, true});
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::iosAppTemplate));
    }

    if (!skills().empty()) {
        output.promptSections.append(PromptBlocks::joinSection(HostedPrompts::currentText(PromptBlock::iosAppSkills),
                                                               Skill::listing(skills()), QStringLiteral("\n")));
        output.skills = skills();
    }
    return output;
}

QCoro::Task<PackToolOutcome> IOSAppPack::run(AgentTool call, AgentScope scope, duzudevi::CancellationToken cancellation) const
{
    // Calls come on a tool batch's thread; the iOS tools reach the runs, the
    // build machines, the chats and the install links, which live on the GUI
    // thread. The packs live as long as the process.
    std::function<QCoro::Task<PackToolOutcome>()> work = [this, call = std::move(call), scope = std::move(scope),
                                                          cancellation = std::move(cancellation)] {
        return runOnGuiThread(call, scope, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(work), QStringLiteral("ios_app_tool"));
}

QCoro::Task<PackToolOutcome> IOSAppPack::runOnGuiThread(AgentTool call, AgentScope scope,
                                                        duzudevi::CancellationToken cancellation) const
{
    if (call.name == DeviceInstallLink::toolName)
        co_return co_await DeviceInstallLink::run(std::move(call), std::move(scope), std::move(cancellation));
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    const std::optional<QString> chatThreadID = context ? std::optional(context->chatThreadID) : std::nullopt;
    if (call.name == XcodeBuildTool::name)
        co_return co_await xcodeBuild(std::move(call), std::move(scope), chatThreadID, std::move(cancellation));
    if (call.name == openSimulatorName) {
        const QString invocationID = call.invocationID;
        PackToolOutcome outcome = co_await openSimulator(std::move(call), std::move(scope));
        noteSimulatorOpened(invocationID, outcome.success);
        co_return outcome;
    }
    if (call.name == XcodeRunCommand::name)
        co_return co_await XcodeRunCommand::run(std::move(call), std::move(scope), chatThreadID, std::move(cancellation));
    if (XcodeProjectTools::toolNames().contains(call.name)) {
        const XcodeProjectTools::Result result = XcodeProjectTools::execute(call, scope);
        co_return PackToolOutcome::plain(result.success, result.message);
    }
    if (AppImageTools::toolNames().contains(call.name))
        co_return co_await AppImageTools::run(std::move(call), std::move(scope), std::move(cancellation));
    co_return PackToolOutcome::unknownTool(call.name);
}

QCoro::Task<PackToolOutcome> IOSAppPack::xcodeBuild(AgentTool call, AgentScope scope, std::optional<QString> chatThreadID,
                                                    duzudevi::CancellationToken cancellation) const
{
    ScopedRepository repository;
    XcodeBuildArguments arguments;
    try {
        repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("tagged"));
        const std::optional<BuildLayout> layout = BuildLayout::make(scope);
        if (!layout)
            throw ToolFailure(XcodeRunCommand::noProjectText);
        arguments = XcodeBuildTool::parseBuildArguments(call.parameters, repository, scope, *layout);
    } catch (const ToolFailure& refusal) {
        co_return refusal.outcome();
    }
    const XcodeBuildArguments rootRelative = arguments;
    arguments.workspace = absoluteFromRoot(arguments.workspace, scope);
    arguments.project = absoluteFromRoot(arguments.project, scope);

    const auto start = std::chrono::steady_clock::now();
    const bool local = !RemoteXcodeBuild::isAvailable();
    const QVariantMap started{{QStringLiteral("configuration"), arguments.configuration.value_or(QStringLiteral("default"))},
                              {QStringLiteral("uses_workspace"), arguments.workspace.has_value()},
                              {QStringLiteral("has_scheme"), arguments.scheme.has_value()},
                              {QStringLiteral("local"), local}};
    ChatAnalytics::captureLater(AnalyticsEvent::xcodeBuildStarted, started, chatThreadID);
    LocalIOSRuns::BuildResult built;
    if (local)
        built = co_await LocalIOSRuns::build(repository, arguments, chatThreadID.value_or(QString()));
    else
        built = co_await buildOnProjectMachine(repository, rootRelative, scope, chatThreadID.value_or(QString()),
                                               cancellation);
    const qint64 latency =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const QVariantMap ended{{QStringLiteral("latency_ms"), latency}, {QStringLiteral("local"), local}};
    ChatAnalytics::captureLater(built.success ? AnalyticsEvent::xcodeBuildSucceeded : AnalyticsEvent::xcodeBuildFailed,
                                ended, chatThreadID);
    co_return PackToolOutcome::plain(built.success, built.message);
}

QCoro::Task<PackToolOutcome> IOSAppPack::openSimulator(AgentTool call, AgentScope scope) const
{
    ScopedRepository repository;
    try {
        repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("tagged"));
    } catch (const ToolFailure& refusal) {
        co_return refusal.outcome();
    }
    const QString name = duzudevi::Paths::lastComponent(repository.url);
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (!configuration || configuration->type != RepoType::iOSApp)
        co_return PackToolOutcome::failure(name + " is not tagged as an iOS app. Tag it with set_repo_type first.");
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (!context)
        co_return PackToolOutcome::failure(QStringLiteral(
            "The simulator was not opened: the chat that made this call could not be found. Tell the user they can tap Run."));
    if (!SimulatorSessionStore::openSimulator({scope, repository}, context->chatThreadID))
        co_return PackToolOutcome::failure(QStringLiteral(
            "The simulator was not opened: the user is not in this chat with the app open right now. Tell them they can "
            "tap Run."));
    co_return PackToolOutcome::plain(true, "Opened the simulator for the user. It launches the latest build of " + name
                                               + ", building it first if the files changed. You get nothing back from "
                                                 "it: no screenshot and no view of the screen.");
}

void IOSAppPack::noteSimulatorOpened(const QString& invocationID, bool opened) const
{
    const std::scoped_lock guard(m_lock);
    m_simulatorOpened.insert(invocationID, opened);
}

bool IOSAppPack::takeSimulatorOpened(const QString& invocationID) const
{
    const std::scoped_lock guard(m_lock);
    return m_simulatorOpened.take(invocationID);
}

std::optional<QString> IOSAppPack::statusLine(const AgentTool& call, bool finished) const
{
    if (call.name == DeviceInstallLink::toolName)
        return finished ? QStringLiteral("Finished the install-link request") : QStringLiteral("Creating an iPhone install link...");
    if (call.name == XcodeBuildTool::name) {
        const QString name = textArgument(call.parameters, "scheme")
                                 .value_or(textArgument(call.parameters, "repository").value_or(QStringLiteral("the app")));
        return finished ? "Finished building " + name : "Building " + name + "...";
    }
    if (call.name == openSimulatorName) {
        if (!finished)
            return QStringLiteral("Opening the simulator...");
        return takeSimulatorOpened(call.invocationID) ? QStringLiteral("Opened the simulator")
                                                      : QStringLiteral("Did not open the simulator");
    }
    if (call.name == XcodeRunCommand::name)
        return XcodeRunCommand::statusLine(call, finished);
    if (std::optional<QString> line = XcodeProjectTools::progressLine(call, finished))
        return line;
    return AppImageTools::progressText(call, finished);
}

Json IOSAppPack::openSimulatorDefinition(const QStringList& taggedKeys)
{
    Json properties = Json::object();
    Json required = Json::array();
    addRepositoryProperty(properties, required, taggedKeys,
        QStringLiteral("The iOS app to run: one of the repositories tagged as an iOS app."));
    return {{"name", openSimulatorName},
            {"description",
             "Open the simulator in the app for the user, as if they tapped Run: it launches the latest build of the iOS "
             "app, building it first if the files changed since. It is only for the user to look at and use. You get "
             "nothing back from it: no screenshot, no view of the screen, no logs, and you cannot tap or check anything "
             "on it. Call it only when the user's message explicitly asks you to run the app or open the simulator "
             "(\"run it\", \"build and run it\", \"open the simulator\"). Never call it on your own initiative, not after "
             "a build succeeds and not to check your work: the user may not be looking at the app when it runs. Build "
             "with xcode_build first, so you see any compiler errors. It opens only while the user is in this chat with "
             "the app open; when they are not, nothing opens, and you should tell them they can tap Run."},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

} // namespace vosk
