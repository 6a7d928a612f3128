#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/LocalRuns/LaunchCommand.h"
#include "Core/LocalRuns/RunBar.h"
#include "Core/LocalRuns/RunClock.h"
#include "Core/LocalRuns/RunEntry.h"
#include "Core/LocalRuns/RunFailure.h"
#include "Core/LocalRuns/RunOpenRequest.h"
#include "Core/LocalRuns/RunOutcome.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vosk {

// The web apps and games that run on this computer: one run per repository,
// keyed by the standardized path of its folder, which the person's Run and
// the agent's run_app share, and which stays up after the start that made
// it. A launch command runs once the person allowed it; plain files are
// served by the app itself. Also the Run bar of each chat. Main thread only.
class LocalRuns : public QObject {
    Q_OBJECT

public:
    using Bar = RunBar;
    using Failure = RunFailure;
    using Outcome = RunOutcome;
    using Up = RunUp;
    using OpenRequest = RunOpenRequest;

    struct Services {
        // The chat's folders, where its run's command may write.
        std::function<duzudevi::AgentScope(const QString& chatID)> scopeOfChat;
        RunClock clock;
        // Sends the event with the chat's project when it has one.
        std::function<void(AnalyticsEvent event, const QString& chatID, QVariantMap properties)> capture;

        // The chats' own scopes, the boot clock and the product analytics.
        static Services application();
    };

    explicit LocalRuns(Services services = Services::application(), QObject* parent = nullptr);
    ~LocalRuns() override;

    // The application's registry, made on first use.
    static LocalRuns& shared();
    // The standardized path of the repository's folder.
    static QString runKey(const ScopedRepository& repository);

    // Starts the repository's run, joins the start under way or reports the
    // run that is up. The person's starts (not fromAgent) show the chat's
    // Run bar; `restart` stops a run first. Never throws.
    QCoro::Task<RunOutcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool restart);
    // Stops the repository's run while it starts; a run that is up stays.
    void stop(const ScopedRepository& repository);
    // The same by the run's key, as a Run bar names it.
    void stopStarting(const QString& key);
    // Stops every run whose repository is the folder or lies inside it.
    void stopRunsInside(const QString& folder);
    // Whether the run of this key is starting or up.
    bool hasRun(const QString& key) const { return m_entries.count(key) != 0; }
    // The address the run of this key serves while it is up; none while it
    // starts or stops, or without a run.
    std::optional<QUrl> servedURL(const QString& key) const;

    // The chat's workspace shows the page of the run at that port, or no
    // run's page any more; the run stops when no chat shows its page.
    void notePageShown(const QUrl& page, const QString& chatID);
    void notePageHidden(const QString& chatID);

    // Which page a chat's workspace is to show, set when the agent brought
    // up the repository the chat waits for; a page not of this computer is
    // never set.
    const std::optional<RunOpenRequest>& openRequest() const { return m_openRequest; }
    void setOpenRequest(std::optional<RunOpenRequest> request);
    // Chat id to run key: the repository whose page the chat shows as soon
    // as the agent has it running.
    const std::map<QString, QString>& waitingToOpen() const { return m_waitingToOpen; }
    void setWaitingToOpen(const QString& chatID, std::optional<QString> key);

    // The Run bar of each chat, at most one.
    const std::map<QString, RunBar>& bars() const { return m_bars; }
    std::optional<RunBar> bar(const QString& chatID) const;
    // Puts the chat's bar in place of any other, or takes it away.
    void setBar(const QString& chatID, std::optional<RunBar> bar);
    // A failed bar with a fresh id.
    void showFailure(const RunFailure& failure, const QString& key, const QString& chatID);
    // Takes the chat's bar away only when it is about the run of this key.
    void clearBar(const QString& key, const QString& chatID);

signals:
    void barsChanged(const QString& chatID);
    void openRequestChanged();

private:
    using Entry = std::shared_ptr<RunEntry>;

    // The registry, the servers it owns and the chats it reads belong to the
    // GUI thread; the agent's tool batches reach it through
    // RunAppTool::runInApplication.
    void assertOnOwnThread() const;

    QCoro::Task<std::optional<RunOutcome>> existingRun(QString key, QString chatID, bool fromAgent);
    QCoro::Task<RunOutcome> awaitStart(Entry entry, QString chatID, bool fromAgent);
    QCoro::Task<RunOutcome> servePlainFiles(ScopedRepository repository, QString key, QString chatID, bool fromAgent);
    QCoro::Task<RunOutcome> startAllowedCommand(LaunchCommand command, ScopedRepository repository, QString key,
                                                QString chatID, bool fromAgent);
    QCoro::Task<RunOutcome> startCommand(LaunchCommand command, QString leftOutNote, ScopedRepository repository,
                                         QString key, QString chatID, bool fromAgent);
    void settleStart(const Entry& entry, const RunOutcome& outcome, const QString& chatID, bool fromAgent);
    QCoro::Task<> stopRun(QString key);
    void stopLater(const QString& key);
    void removeEntry(const Entry& entry);
    void watchEnd(const std::shared_ptr<ShellProcess>& process, const Entry& entry);
    void endedByItself(const std::weak_ptr<RunEntry>& watched, const ShellProcessEnding& ending);
    void showStarting(const QString& chatID, const RunEntry& entry);
    void send(AnalyticsEvent event, const RunEntry& entry, const QString& chatID, bool fromAgent,
              const std::optional<QString>& reason = std::nullopt);

    Services m_services;
    std::map<QString, RunBar> m_bars;
    std::optional<RunOpenRequest> m_openRequest;
    std::map<QString, Entry> m_entries;
    std::map<QString, QString> m_waitingToOpen;
};

} // namespace vosk
