#include "Core/LocalRuns/RunAppTool.h"

#include "Core/Backend/OnMainThread.h"
#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/WebPageCapture.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/LocalRuns/LaunchCommand.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalRuns/RunPageAddress.h"
#include "Core/ToolCalls/ToolLineUpdates.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Shell/ShellArguments.h"
#include "Core/Shell/ShellTexts.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace vosk {

namespace {

using duzudevi::Json;

const QString stoppedText = QStringLiteral("Stopped.");

// Shown in the call's line in its chat, without waiting.
void postLine(const QString& invocationID, const QString& text)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [invocationID, text] {
        const std::optional<ToolCallContext> context = ToolCallThreads::context(invocationID);
        if (!context)
            return;
        ToolLineUpdates::shared().post(context->threadID, invocationID, text);
    });
}

PackToolOutcome failedWithReason(const QString& message, const char* reason)
{
    PackToolOutcome outcome = PackToolOutcome::failure(message);
    outcome.analytics = {{"reason", reason}};
    return outcome;
}

bool restartArgument(const Json& parameters)
{
    return boolArgument(ShellSessions::argument(parameters, "restart"));
}

QString notLoaded(const QString& address, const QString& why)
{
    return QStringLiteral("The app is up, but ") + address + QStringLiteral(" was not loaded in a hidden page: ") + why;
}

QString printedParagraph(const QString& output, bool sinceLastCheck)
{
    return QStringLiteral("What it printed") + (sinceLastCheck ? QStringLiteral(" since the last check") : QString())
        + QStringLiteral(":\n\n") + ShellSessions::trimmingTrailingLineBreaks(output);
}

// The tool lives in the coroutine's frame for the whole run.
QCoro::Task<PackToolOutcome> runWithApplicationTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                    duzudevi::CancellationToken cancellation)
{
    RunAppTool tool = RunAppTool::application();
    co_return co_await tool.run(std::move(call), std::move(scope), std::move(cancellation));
}

} // namespace

RunAppTool::RunAppTool(LocalRuns& runs, PageLoader loadPage)
    : m_runs(&runs)
    , m_loadPage(std::move(loadPage))
{
}

RunAppTool RunAppTool::application()
{
    return RunAppTool(LocalRuns::shared(), capturedPage);
}

QCoro::Task<PackToolOutcome> RunAppTool::runInApplication(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                          duzudevi::CancellationToken cancellation)
{
    std::function<QCoro::Task<PackToolOutcome>()> work = [call = std::move(call), scope = std::move(scope),
                                                          cancellation = std::move(cancellation)] {
        return runWithApplicationTool(call, scope, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(work), QStringLiteral("run_app"));
}

QCoro::Task<RunAppTool::PageRendering> RunAppTool::capturedPage(QUrl page, ToolCallContext origin,
                                                                duzudevi::CancellationToken cancellation)
{
    const WebPageCapture::Request request{page, false, WebPageViewport::desktop, origin};
    const WebPageCapture::Rendering rendering = co_await WebPageCapture::shared().capture(request, cancellation);
    co_return PageRendering{rendering.title, rendering.isBlank, rendering.console};
}

std::optional<Json> RunAppTool::definition(const QStringList& repositories)
{
    if (repositories.isEmpty())
        return std::nullopt;
    Json properties = {
        {"path", {{"type", "string"}, {"description", "The page to load, such as /about. / when omitted."}}},
        {"restart",
         {{"type", "boolean"},
          {"description", "Stop the app and start it again, for a change it does not pick up by itself. Default false."}}}};
    Json required = Json::array();
    const bool ownFolderOnly = repositories == QStringList{QStringLiteral(".")};
    if (!ownFolderOnly) {
        const bool hasOwnFolder = repositories.contains(QStringLiteral("."));
        Json names = Json::array();
        for (const QString& name : repositories)
            names.push_back(name.toStdString());
        properties["repository"] = {
            {"type", "string"},
            {"enum", names},
            {"description", std::string("The web app's, game's or iOS app's repository.")
                                + (hasOwnFolder ? " Left out, the project's own." : "")}};
        if (!hasOwnFolder)
            required.push_back("repository");
    }
    return Json{
        {"name", "run_app"},
        {"description",
         "Run the web app, game or iOS app on this computer, the way the user's Run button does, and leave it up. A web "
         "app or game goes up on localhost: it returns what ran and from which file, the address, what it printed, and "
         "the console errors from loading the page in a hidden page the user never sees; no picture comes back, and "
         "that result is the check, so do not open the page with inspect_website to confirm it works. An iOS app is "
         "built with this computer's Xcode and opened on a simulator the user does not see until they click Run: it "
         "returns the build's errors, or what the app printed and any crash; you cannot see or use the simulator. Call "
         "it when you finish changing one of these, and fix what it reports. When nothing says how to run a web app or "
         "game, it says so, and you write .tarnwick/launch.json and call it again."},
        {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

QCoro::Task<PackToolOutcome> RunAppTool::run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                             duzudevi::CancellationToken cancellation)
{
    Q_ASSERT(QThread::currentThread() == m_runs->thread());
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (!context)
        co_return PackToolOutcome::failure(QStringLiteral("The chat that made this call could not be found, so nothing was run."));
    ScopedRepository repository;
    try {
        repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("run"));
    } catch (const ToolFailure& refusal) {
        co_return refusal.outcome();
    }
    const QString name = duzudevi::Paths::lastComponent(repository.url);
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (!configuration) {
        co_return PackToolOutcome::failure(
            name + QStringLiteral(" is not tagged as a web app, game or iOS app, so run_app has nothing to run. Tag it with set_repo_type first."));
    }
    if (configuration->type == RepoType::iOSApp)
        co_return co_await runIOSApp(std::move(repository), std::move(call), *context, name, std::move(cancellation));
    co_return co_await runWebApp(std::move(repository), std::move(call), *context, name, std::move(cancellation));
}

QCoro::Task<PackToolOutcome> RunAppTool::runWebApp(ScopedRepository repository, duzudevi::AgentTool call,
                                                   ToolCallContext context, QString name,
                                                   duzudevi::CancellationToken cancellation)
{
    postLine(call.invocationID, QStringLiteral("Starting ") + name + QStringLiteral("..."));
    const bool restart = restartArgument(call.parameters);
    LocalRuns* runs = m_runs;
    std::function<void()> stopWhenCancelled = [runs, repository] {
        QMetaObject::invokeMethod(runs, [runs, repository] { runs->stop(repository); }, Qt::QueuedConnection);
    };
    duzudevi::CancellationRegistration stopping(cancellation, std::move(stopWhenCancelled));
    const RunOutcome outcome = co_await m_runs->start(repository, context.chatThreadID, true, restart);
    stopping.reset();

    if (const auto* notAllowed = std::get_if<RunOutcome::NotAllowed>(&outcome.value))
        co_return failedWithReason(notAllowed->text, "not_allowed");
    if (const auto* failed = std::get_if<RunOutcome::Failed>(&outcome.value))
        co_return failedWithReason(failed->failure.fixPrompt(), "not_started");
    if (std::holds_alternative<RunOutcome::NeedsCommand>(outcome.value))
        co_return failedWithReason(needsCommandMessage(name), "no_command");
    if (std::holds_alternative<RunOutcome::Stopped>(outcome.value))
        co_return failedWithReason(stoppedText, "cancelled");

    const RunUp up = std::get<RunUp>(outcome.value);
    QStringList paragraphs{upMessage(up, name)};
    if (!up.output.isEmpty())
        paragraphs.append(printedParagraph(up.output, up.wasRunning));
    postLine(call.invocationID, QStringLiteral("Loading the page..."));
    const std::variant<QUrl, QString> page =
        pageURL(up.url, ShellSessions::trimmedStringArgument(call.parameters, "path"));
    PageCheck check;
    if (const QString* refusal = std::get_if<QString>(&page))
        check.text = *refusal;
    else
        check = co_await checkPage(std::get<QUrl>(page), context, cancellation);
    paragraphs.append(check.text);
    openIfWaiting(repository, context, up);

    PackToolOutcome result = PackToolOutcome::plain(true, paragraphs.join(QStringLiteral("\n\n")));
    result.analytics = {{"was_running", up.wasRunning}, {"served_by_app", up.isServedByApp}, {"page_loaded", check.loaded}};
    co_return result;
}

void RunAppTool::openIfWaiting(const ScopedRepository& repository, const ToolCallContext& context, const RunUp& up)
{
    const auto waiting = m_runs->waitingToOpen().find(context.chatThreadID);
    if (waiting == m_runs->waitingToOpen().end() || waiting->second != LocalRuns::runKey(repository))
        return;
    m_runs->setWaitingToOpen(context.chatThreadID, std::nullopt);
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    m_runs->setOpenRequest(RunOpenRequest{QUuid::createUuid(), context.chatThreadID, up.url,
                                          configuration ? configuration->type : RepoType::webApp});
}

QCoro::Task<PackToolOutcome> RunAppTool::runIOSApp(ScopedRepository repository, duzudevi::AgentTool call,
                                                   ToolCallContext context, QString name,
                                                   duzudevi::CancellationToken cancellation)
{
    postLine(call.invocationID, QStringLiteral("Building and running ") + name + QStringLiteral("..."));
    const bool restart = restartArgument(call.parameters);
    // The token may be cancelled on any thread; the build is ended on the main one.
    const duzudevi::CancellationRegistration stopOnCancel(cancellation, [key = LocalRuns::runKey(repository)] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [key] { LocalIOSRuns::stopBuild(key); });
    });
    const LocalIOSRuns::Outcome outcome = co_await LocalIOSRuns::start(repository, context.chatThreadID, true, restart);
    if (const auto* needsXcode = std::get_if<LocalIOSRuns::Outcome::NeedsXcode>(&outcome.value))
        co_return failedWithReason(agentSetupMessage(needsXcode->problem), "needs_xcode");
    if (const auto* notAllowed = std::get_if<LocalIOSRuns::Outcome::NotAllowed>(&outcome.value))
        co_return failedWithReason(notAllowed->text, "not_allowed");
    if (std::holds_alternative<LocalIOSRuns::Outcome::NeedsProject>(outcome.value)) {
        co_return failedWithReason(
            QStringLiteral("Nothing says what to build in ") + name
                + QStringLiteral(": no single .xcworkspace or .xcodeproj and scheme were found. Build it with xcode_build, "
                                 "giving workspace or project and scheme, and call run_app again."),
            "no_project");
    }
    if (std::holds_alternative<LocalIOSRuns::Outcome::Stopped>(outcome.value))
        co_return failedWithReason(QStringLiteral("Stopped."), "cancelled");
    if (const auto* up = std::get_if<LocalIOSRuns::Outcome::Up>(&outcome.value)) {
        // A chat whose Run handed the agent this repository shows it now.
        LocalIOSRuns::requestOpen(repository, *up, context.chatThreadID);
        co_return iosUpResult(*up, name);
    }
    const auto& failed = std::get<LocalIOSRuns::Outcome::Failed>(outcome.value);
    co_return failedWithReason(failed.failure.fixPrompt(), "not_started");
}

PackToolOutcome RunAppTool::iosUpResult(const LocalIOSRuns::Outcome::Up& up, const QString& name)
{
    QStringList paragraphs;
    if (up.wasRunning) {
        paragraphs.append(name + QStringLiteral(" is already running with these files on the ") + up.deviceName
                          + QStringLiteral(" simulator, so nothing was rebuilt; call again with restart true for a new launch."));
    } else {
        paragraphs.append(name + QStringLiteral(" is built and running on the ") + up.deviceName
                          + QStringLiteral(" simulator on this computer. It stays up after this call, out of sight, and the "
                                           "user's Run shows it at once. You cannot see or use the simulator."));
    }
    QString printed = up.output;
    while (printed.endsWith(u'\n') || printed.endsWith(u'\r'))
        printed.chop(1);
    if (!printed.isEmpty())
        paragraphs.append(QStringLiteral("What it printed:\n\n") + printed);
    PackToolOutcome result = PackToolOutcome::plain(true, paragraphs.join(QStringLiteral("\n\n")));
    result.analytics = {{"was_running", up.wasRunning}, {"ios", true}};
    return result;
}

QString RunAppTool::upMessage(const RunUp& up, const QString& name)
{
    const QString address = up.url.toString();
    const QString staysUp = QStringLiteral(" It stays up after this call, and the user's Run opens the same address.");
    if (up.isServedByApp) {
        return name + QStringLiteral(" is plain files, so the app serves them itself at ") + address
            + QStringLiteral(", straight from the disk: a reload shows any change, and nothing needs restarting. The "
                             "user's Run opens the same address.");
    }
    if (up.wasRunning) {
        return up.what + QStringLiteral(" was already running at ") + address
            + QStringLiteral(", so nothing restarted; call again with restart true if your change needs a new start.") + staysUp;
    }
    return up.what + QStringLiteral(" started and is up at ") + address + u'.' + staysUp;
}

QString RunAppTool::needsCommandMessage(const QString& name)
{
    const QString launchFile = launchSourcePath(LaunchSource::tarnwick);
    return QStringLiteral("Nothing says how to run ") + name + QStringLiteral(": it has no ") + launchFile
        + QStringLiteral(", no command in ") + launchSourcePath(LaunchSource::claude) + QStringLiteral(", no Run action in ")
        + launchSourcePath(LaunchSource::codex)
        + QStringLiteral(", and it is not plain files the app can serve. Nothing was started. Work out the project's own "
                         "dev command from its files, one that stays running and serves on a port, write it to ")
        + launchFile
        + QStringLiteral(" like this, and call run_app again:\n\n{\n  \"version\": \"0.0.1\",\n  \"configurations\": [\n    {\n"
                         "      \"name\": \"")
        + name
        + QStringLiteral("\",\n      \"runtimeExecutable\": \"npm\",\n      \"runtimeArgs\": [\"run\", \"dev\"],\n"
                         "      \"port\": 3000\n    }\n  ]\n}");
}

std::variant<QUrl, QString> RunAppTool::pageURL(const QUrl& runURL, const std::optional<QString>& path)
{
    const QUrl named = path ? QUrl(*path) : QUrl();
    if (!named.isValid() || (named.isRelative() && named.authority().isEmpty())) {
        // The run's own page is this computer's: checked again before it loads.
        if (!RunPageAddress::isThisComputers(runURL))
            return notLoaded(runURL.toString(), QStringLiteral("it is not an address of this computer."));
        return named.isValid() ? runURL.resolved(named) : runURL;
    }
    // A full address, or one naming a host of its own ("//host/page"), is
    // loaded only where the browser may go.
    const QString address = named.isRelative() ? runURL.resolved(named).toString() : *path;
    const BrowseTool::CheckedURL checked = BrowseTool::validatedURL(address);
    if (const auto* refusal = std::get_if<ToolFailure>(&checked))
        return notLoaded(*path, refusal->message());
    return std::get<QUrl>(checked);
}

QCoro::Task<RunAppTool::PageCheck> RunAppTool::checkPage(QUrl page, ToolCallContext context,
                                                         duzudevi::CancellationToken cancellation)
{
    const QString address = page.toString();
    QString problem;
    bool cancelled = false;
    try {
        const PageRendering rendering = co_await m_loadPage(page, context, cancellation);
        QString text = QStringLiteral("Loaded ") + address + QStringLiteral(" in a hidden page.");
        if (!rendering.title.isEmpty())
            text += QStringLiteral(" Title: ") + rendering.title + u'.';
        if (rendering.isBlank)
            text += QStringLiteral(" It painted nothing visible.");
        text += QStringLiteral("\n\n")
            + (rendering.console.isEmpty() ? QStringLiteral("No console output or errors during the load.") : rendering.console);
        co_return PageCheck{text, true};
    } catch (const duzudevi::CancelledError&) {
        cancelled = true;
    } catch (const std::exception& error) {
        problem = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (cancelled)
        co_return PageCheck{QStringLiteral("Stopped before the page loaded."), false};
    // The description is a sentence of its own; the text goes on after its point.
    if (problem.endsWith(u'.'))
        problem.chop(1);
    co_return PageCheck{QStringLiteral("The app is up, but ") + address + QStringLiteral(" did not load in a hidden page: ")
                            + problem + QStringLiteral(". Look at the app's output, or call inspect_website with the address."),
                        false};
}

} // namespace vosk
