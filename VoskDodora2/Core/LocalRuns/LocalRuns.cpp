#include "Core/LocalRuns/LocalRuns.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AccessRequests/CommandSummary.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/LocalRuns/LaunchPlan.h"
#include "Core/LocalRuns/LaunchVariables.h"
#include "Core/LocalRuns/RunLaunch.h"
#include "Core/LocalRuns/RunPageAddress.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>

namespace vosk {

namespace {

const QString appServerWhat = QStringLiteral("The app's own web server");

QString sourceName(LaunchSource source)
{
    switch (source) {
    case LaunchSource::tarnwick:
        return QStringLiteral("tarnwick");
    case LaunchSource::claude:
        return QStringLiteral("claude");
    case LaunchSource::codex:
        return QStringLiteral("codex");
    }
    return {};
}

QString summaryInBackticks(const LaunchCommand& command)
{
    return u'`' + CommandSummary::of(command.command) + u'`';
}

void captureForChat(AnalyticsEvent event, const QString& chatID, QVariantMap properties)
{
    if (const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID))
        ProductAnalyticsManager::captureProject(event, *project, std::move(properties));
    else
        ProductAnalyticsManager::capture(event, properties);
}

// The run's log says what its launch file set that never reached the command.
void noteLeftOut(RunEntry& entry, const QString& note)
{
    if (note.isEmpty())
        return;
    entry.sink->append(note.toUtf8());
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Variables of a launch file were left out of its run"),
                                   {{QStringLiteral("action"), QStringLiteral("local_run_variables_left_out")},
                                    {QStringLiteral("note"), note.trimmed()}});
}

bool isAllowedToGoAhead(AccessRequestAnswer answer)
{
    return answer == AccessRequestAnswer::allowed || answer == AccessRequestAnswer::allowedAlways;
}

int exitCodeOf(const ShellProcessEnding& ending)
{
    constexpr int signalExitBase = 128;
    return ending.kind == ShellProcessEnding::Kind::signaled ? signalExitBase + ending.number : ending.number;
}

} // namespace

LocalRuns::Services LocalRuns::Services::application()
{
    return {ChatLookup::scope, RunClock::boot(), captureForChat};
}

LocalRuns::LocalRuns(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

LocalRuns::~LocalRuns() = default;

LocalRuns& LocalRuns::shared()
{
    // Never destroyed: runs end with the application's processes.
    static LocalRuns* const registry = new LocalRuns();
    registry->assertOnOwnThread();
    return *registry;
}

void LocalRuns::assertOnOwnThread() const
{
    Q_ASSERT(QThread::currentThread() == thread());
}

QString LocalRuns::runKey(const ScopedRepository& repository)
{
    return duzudevi::Paths::standardized(repository.url);
}

QCoro::Task<RunOutcome> LocalRuns::start(ScopedRepository repository, QString chatID, bool fromAgent, bool restart)
{
    assertOnOwnThread();
    const QString key = runKey(repository);
    // Each press of Run begins without an old bar.
    if (!fromAgent)
        setBar(chatID, std::nullopt);
    if (restart)
        co_await stopRun(key);
    std::optional<RunOutcome> existing = co_await existingRun(key, chatID, fromAgent);
    if (existing)
        co_return std::move(*existing);

    const QString root = repository.url;
    std::function<LaunchPlan::Value()> detect = [root] { return LaunchPlan::detect(root); };
    const LaunchPlan::Value plan = co_await duzudevi::runInBackground(std::move(detect));
    if (std::holds_alternative<LaunchPlan::Unknown>(plan))
        co_return RunOutcome{RunOutcome::NeedsCommand{}};
    if (std::holds_alternative<LaunchPlan::PlainFiles>(plan))
        co_return co_await servePlainFiles(std::move(repository), key, std::move(chatID), fromAgent);
    co_return co_await startAllowedCommand(std::get<LaunchCommand>(plan), std::move(repository), key, std::move(chatID),
                                           fromAgent);
}

QCoro::Task<std::optional<RunOutcome>> LocalRuns::existingRun(QString key, QString chatID, bool fromAgent)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        co_return std::nullopt;
    const Entry entry = found->second;
    entry->chatID = chatID;
    if (entry->readiness)
        co_return co_await awaitStart(entry, std::move(chatID), fromAgent);
    const bool isAlive = entry->server || (entry->process && !entry->process->hasEnded());
    if (entry->url && isAlive)
        co_return RunOutcome{RunUp{*entry->url, entry->what, true, entry->server != nullptr, entry->sink->truncated()}};
    // It ended: a fresh start follows.
    removeEntry(entry);
    co_return std::nullopt;
}

QCoro::Task<RunOutcome> LocalRuns::awaitStart(Entry entry, QString chatID, bool fromAgent)
{
    QFuture<RunOutcome> started = entry->readiness->future();
    if (fromAgent)
        co_return co_await started;
    showStarting(chatID, *entry);
    const RunOutcome outcome = co_await started;
    if (const auto* failed = std::get_if<RunOutcome::Failed>(&outcome.value))
        showFailure(failed->failure, entry->key, chatID);
    else
        clearBar(entry->key, chatID);
    co_return outcome;
}

QCoro::Task<RunOutcome> LocalRuns::servePlainFiles(ScopedRepository repository, QString key, QString chatID, bool fromAgent)
{
    std::unique_ptr<LocalFileServer> server;
    try {
        server = co_await LocalFileServer::start(repository.url);
    } catch (const LocalFileServer::ServerError& error) {
        const RunFailure failure{repository.displayName(), appServerWhat,
                                 QStringLiteral("could not start: ") + error.description(), false, QString(),
                                 std::nullopt, std::nullopt};
        if (!fromAgent)
            showFailure(failure, key, chatID);
        co_return RunOutcome{RunOutcome::Failed{failure}};
    }
    // Another start of the same files got its server up first: one server a key.
    if (const auto found = m_entries.find(key); found != m_entries.end() && found->second->server && found->second->url) {
        server->stop();
        found->second->chatID = chatID;
        co_return RunOutcome{RunUp{*found->second->url, appServerWhat, true, true, QString()}};
    }
    auto entry = std::make_shared<RunEntry>();
    entry->key = key;
    entry->repositoryName = repository.displayName();
    entry->what = appServerWhat;
    entry->source = QStringLiteral("served");
    entry->url = QUrl(QStringLiteral("http://localhost:") + QString::number(server->port()) + u'/');
    entry->server = std::move(server);
    entry->chatID = chatID;
    m_entries[key] = entry;
    send(AnalyticsEvent::localRunSucceeded, *entry, chatID, fromAgent);
    co_return RunOutcome{RunUp{*entry->url, appServerWhat, false, true, QString()}};
}

QCoro::Task<RunOutcome> LocalRuns::startAllowedCommand(LaunchCommand command, ScopedRepository repository, QString key,
                                                       QString chatID, bool fromAgent)
{
    const LaunchVariables variables = LaunchVariables::of(command.environment);
    command.environment = variables.passed;
    // Kept apart from bash's commands: allowing a run that starts in the
    // sandbox never lets bash run the same text outside it. The variables
    // are part of what was allowed.
    const MacApprovals::Grant grant = MacApprovals::Grant::runCommand(command.command.trimmed(), command.environment);
    if (!MacApprovals::isAllowed(grant, chatID)) {
        const QString page = command.url ? command.url->toString() : QString();
        const AccessRequestTarget target{AccessRequestTarget::RunCommand{
            command.command, launchSourcePath(command.source), page, command.environment}};
        const duzudevi::CancellationToken uncancelled;
        const AccessRequestAnswer answer = co_await AccessRequestStore::shared().ask(chatID, target, !fromAgent, uncancelled);
        if (!isAllowedToGoAhead(answer)) {
            co_return RunOutcome{RunOutcome::NotAllowed{
                textForAgent(answer, QStringLiteral("running ") + summaryInBackticks(command))}};
        }
        MacApprovals::allowAlways(grant, chatID);
    }
    // Another start of the repository may have begun while the question was open.
    std::optional<RunOutcome> existing = co_await existingRun(key, chatID, fromAgent);
    if (existing)
        co_return std::move(*existing);
    co_return co_await startCommand(std::move(command), variables.leftOutNote(), std::move(repository), std::move(key),
                                    std::move(chatID), fromAgent);
}

QCoro::Task<RunOutcome> LocalRuns::startCommand(LaunchCommand command, QString leftOutNote, ScopedRepository repository,
                                                QString key, QString chatID, bool fromAgent)
{
    auto entry = std::make_shared<RunEntry>();
    entry->key = key;
    entry->repositoryName = repository.displayName();
    entry->what = summaryInBackticks(command) + QStringLiteral(", from ") + launchSourcePath(command.source) + u',';
    entry->command = CommandSummary::of(command.command);
    entry->source = sourceName(command.source);
    entry->chatID = chatID;
    entry->readiness = std::make_shared<duzudevi::FirstOutcome<RunOutcome>>();
    noteLeftOut(*entry, leftOutNote);
    m_entries[key] = entry;
    send(AnalyticsEvent::localRunStarted, *entry, chatID, fromAgent);
    if (!fromAgent)
        showStarting(chatID, *entry);

    QFuture<RunOutcome> started = entry->readiness->future();
    QPointer<LocalRuns> self(this);
    std::function<void(std::shared_ptr<ShellProcess>)> onSpawned = [self, entry](std::shared_ptr<ShellProcess> process) {
        if (self)
            self->watchEnd(process, entry);
    };
    RunLaunch::Context context{m_services.scopeOfChat(chatID), m_services.clock, std::move(onSpawned)};
    // The registry, not this caller, owns the start: joiners await the same outcome.
    duzudevi::launchTask(this, QStringLiteral("local_run_launch"),
                         [self, command, entry, context, chatID, fromAgent]() -> QCoro::Task<> {
                             const RunOutcome outcome = co_await RunLaunch::launch(command, entry, context);
                             const std::shared_ptr<duzudevi::FirstOutcome<RunOutcome>> readiness = entry->readiness;
                             entry->readiness.reset();
                             if (self)
                                 self->settleStart(entry, outcome, chatID, fromAgent);
                             readiness->settle(outcome);
                         });
    co_return co_await started;
}

void LocalRuns::settleStart(const Entry& entry, const RunOutcome& outcome, const QString& chatID, bool fromAgent)
{
    if (const auto* failed = std::get_if<RunOutcome::Failed>(&outcome.value)) {
        removeEntry(entry);
        send(AnalyticsEvent::localRunFailed, *entry, chatID, fromAgent,
             failed->failure.endedAfterStarting ? QStringLiteral("ended") : QStringLiteral("not_started"));
        if (!fromAgent)
            showFailure(failed->failure, entry->key, chatID);
        return;
    }
    if (std::holds_alternative<RunUp>(outcome.value))
        send(AnalyticsEvent::localRunSucceeded, *entry, chatID, fromAgent);
    else
        removeEntry(entry);
    clearBar(entry->key, chatID);
}

QCoro::Task<> LocalRuns::stopRun(QString key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        co_return;
    const Entry entry = found->second;
    entry->isStopping = true;
    if (entry->server)
        entry->server->stop();
    if (entry->process) {
        entry->process->terminate();
        QFuture<ShellProcessEnding> ended = entry->process->ending();
        co_await ended;
    }
    removeEntry(entry);
}

void LocalRuns::stopLater(const QString& key)
{
    QPointer<LocalRuns> self(this);
    duzudevi::launchTask(this, QStringLiteral("local_run_stop"), [self, key]() -> QCoro::Task<> {
        if (self)
            co_await self->stopRun(key);
    });
}

void LocalRuns::stop(const ScopedRepository& repository)
{
    stopStarting(runKey(repository));
}

void LocalRuns::stopStarting(const QString& key)
{
    assertOnOwnThread();
    const auto found = m_entries.find(key);
    if (found != m_entries.end() && found->second->readiness)
        stopLater(key);
}

void LocalRuns::stopRunsInside(const QString& folder)
{
    assertOnOwnThread();
    const QString inside = duzudevi::Paths::standardized(folder);
    QStringList keys;
    for (const auto& [key, entry] : m_entries) {
        if (key == inside || key.startsWith(inside + u'/'))
            keys.append(key);
    }
    for (const QString& key : keys)
        stopLater(key);
}

void LocalRuns::removeEntry(const Entry& entry)
{
    const auto found = m_entries.find(entry->key);
    if (found != m_entries.end() && found->second == entry)
        m_entries.erase(found);
}

void LocalRuns::watchEnd(const std::shared_ptr<ShellProcess>& process, const Entry& entry)
{
    QPointer<LocalRuns> self(this);
    std::weak_ptr<RunEntry> watched = entry;
    QFuture<ShellProcessEnding> ended = process->ending();
    duzudevi::launchTask(this, QStringLiteral("local_run_watch"), [self, watched, ended]() mutable -> QCoro::Task<> {
        const ShellProcessEnding ending = co_await ended;
        if (self)
            self->endedByItself(watched, ending);
    });
}

void LocalRuns::endedByItself(const std::weak_ptr<RunEntry>& watched, const ShellProcessEnding& ending)
{
    const Entry entry = watched.lock();
    if (!entry)
        return;
    const auto found = m_entries.find(entry->key);
    // An end during the start is the wait's; an end after a stop is the stop's.
    if (found == m_entries.end() || found->second != entry || entry->isStopping || entry->readiness || !entry->url)
        return;
    m_entries.erase(found);
    const RunFailure failure{entry->repositoryName, entry->what,
                             QStringLiteral("stopped by itself, with exit code ") + QString::number(exitCodeOf(ending)),
                             true, entry->sink->text(), std::nullopt, std::nullopt};
    showFailure(failure, entry->key, entry->chatID);
}

std::optional<QUrl> LocalRuns::servedURL(const QString& key) const
{
    assertOnOwnThread();
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second->isStopping)
        return std::nullopt;
    return found->second->url;
}

void LocalRuns::notePageShown(const QUrl& page, const QString& chatID)
{
    assertOnOwnThread();
    if (page.port() < 0)
        return;
    for (const auto& [key, entry] : m_entries) {
        if (entry->url && entry->url->port() == page.port()) {
            entry->pageChats.insert(chatID);
            return;
        }
    }
}

void LocalRuns::notePageHidden(const QString& chatID)
{
    assertOnOwnThread();
    QStringList unwatched;
    for (const auto& [key, entry] : m_entries) {
        if (entry->pageChats.remove(chatID) && entry->pageChats.isEmpty())
            unwatched.append(key);
    }
    for (const QString& key : unwatched)
        stopLater(key);
}

void LocalRuns::setOpenRequest(std::optional<RunOpenRequest> request)
{
    assertOnOwnThread();
    // Only a page of this computer opens in the chat's browser.
    if (request && !RunPageAddress::isThisComputers(request->url))
        return;
    if (m_openRequest == request)
        return;
    m_openRequest = std::move(request);
    emit openRequestChanged();
}

void LocalRuns::setWaitingToOpen(const QString& chatID, std::optional<QString> key)
{
    assertOnOwnThread();
    if (key)
        m_waitingToOpen.insert_or_assign(chatID, *key);
    else
        m_waitingToOpen.erase(chatID);
}

void LocalRuns::showStarting(const QString& chatID, const RunEntry& entry)
{
    setBar(chatID, RunBar{QUuid::createUuid(), entry.key, entry.repositoryName, RunBar::Starting{entry.command}});
}

void LocalRuns::send(AnalyticsEvent event, const RunEntry& entry, const QString& chatID, bool fromAgent,
                     const std::optional<QString>& reason)
{
    if (!m_services.capture)
        return;
    QVariantMap properties{{QStringLiteral("source"), entry.source},
                           {QStringLiteral("trigger"), fromAgent ? QStringLiteral("agent") : QStringLiteral("run_button")}};
    if (reason)
        properties.insert(QStringLiteral("reason"), *reason);
    m_services.capture(event, chatID, std::move(properties));
}

std::optional<RunBar> LocalRuns::bar(const QString& chatID) const
{
    assertOnOwnThread();
    const auto found = m_bars.find(chatID);
    if (found == m_bars.end())
        return std::nullopt;
    return found->second;
}

void LocalRuns::setBar(const QString& chatID, std::optional<RunBar> bar)
{
    assertOnOwnThread();
    if (bar)
        m_bars.insert_or_assign(chatID, std::move(*bar));
    else if (m_bars.erase(chatID) == 0)
        return;
    emit barsChanged(chatID);
}

void LocalRuns::showFailure(const RunFailure& failure, const QString& key, const QString& chatID)
{
    setBar(chatID, RunBar{QUuid::createUuid(), key, failure.repositoryName, RunBar::Failed{failure}});
}

void LocalRuns::clearBar(const QString& key, const QString& chatID)
{
    const std::optional<RunBar> current = bar(chatID);
    if (current && current->key == key)
        setBar(chatID, std::nullopt);
}

} // namespace vosk
