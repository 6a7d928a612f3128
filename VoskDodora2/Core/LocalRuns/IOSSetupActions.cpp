/*
 * Carries out the setup bar's action and brings waiting runs back once Xcode is usable. A run put
 * in by wait() stays in m_waitingForSetup until forget() drops it or moveReadySetups() moves it to
 * m_setupRetries, where takeRetry() hands it out. A check starts when the app becomes active or a
 * download succeeds. m_download marks a download under way: while it is set, no second download
 * and no check starts.
 */
#include "Core/LocalRuns/IOSSetupActions.h"

#include "Core/Application/AppState.h"
#include "Core/LocalRuns/IOSRunFixPrompt.h"
#include "Core/LocalRuns/IOSSetupReadings.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeCommand.h"
#include "Core/Xcode/XcodeStatus.h"
#include "Foundation/MainThread.h"
#include "Foundation/TaskLauncher.h"

#include <QPointer>

namespace vosk::LocalIOSRuns {

namespace {

// Divides whole numbers, so the space shown is rounded down: 12,000,000,000 free bytes read as 11
// GB.
constexpr qint64 bytesPerGiB = 1024LL * 1024 * 1024;

RunFailure setupFailure(const QString& name, const QString& what, const QString& reason, const QString& output,
                        const QString& title)
{
    RunFailure failure;
    failure.repositoryName = name;
    failure.what = what;
    failure.reason = reason;
    failure.output = output;
    failure.customTitle = title;
    return withRunFixPrompt(failure);
}

RunFailure downloadFailure(const QString& name, const QString& output)
{
    return setupFailure(name, QStringLiteral("The download"), QStringLiteral("stopped"), output,
                        QStringLiteral("The iOS simulator didn't download"));
}

// Sets a bar with a new id only when the key or the percentage differs from what the chat shows.
// Output that repeats 41% therefore leaves the bar untouched.
void showDownloading(const QString& key, const QString& name, const QString& chatID, std::optional<int> percent)
{
    LocalRuns& runs = LocalRuns::shared();
    const RunBar::Downloading phase{percent};
    if (const std::optional<RunBar> shown = runs.bar(chatID); shown && shown->key == key && shown->phase == RunBar::Phase(phase))
        return;
    runs.setBar(chatID, RunBar{QUuid::createUuid(), key, name, phase});
}

} // namespace

SetupActions::SetupActions(QObject* parent)
    : QObject(parent)
{
    connect(&AppState::shared(), &AppState::didBecomeActive, this, &SetupActions::retryWaitingSetups);
}

SetupActions& SetupActions::shared()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    static SetupActions* actions = new SetupActions;
    return *actions;
}

// Keeps one run for each chat; a later one replaces the earlier.
void SetupActions::wait(const QString& chatID, const ScopedRepository& repository)
{
    m_waitingForSetup[chatID] = repository;
}

// Drops the chat's run from both maps, but signals only when a retry was removed, since the
// waiting map isn't part of what the signal reports.
void SetupActions::forget(const QString& chatID)
{
    m_waitingForSetup.erase(chatID);
    if (m_setupRetries.erase(chatID) != 0)
        emit setupRetriesChanged();
}

std::optional<ScopedRepository> SetupActions::takeRetry(const QString& chatID)
{
    const auto found = m_setupRetries.find(chatID);
    if (found == m_setupRetries.end())
        return std::nullopt;
    // Copied before the erase, which destroys the stored value.
    ScopedRepository repository = found->second;
    m_setupRetries.erase(found);
    return repository;
}

std::optional<ScopedRepository> SetupActions::waiting(const QString& chatID) const
{
    const auto found = m_waitingForSetup.find(chatID);
    return found == m_waitingForSetup.end() ? std::nullopt : std::optional(found->second);
}

void SetupActions::perform(const XcodeProblem& problem, const QString& chatID)
{
    switch (problem.kind) {
    case XcodeProblem::Kind::needsSetup:
        // What detail holds depends on the kind: the app's path here, the developer directory for
        // noSimulators. It is copied into the task because the problem is only borrowed for this
        // call.
        duzudevi::launchTask(this, QStringLiteral("openXcode"), [this, appPath = problem.detail] { return openXcode(appPath); });
        return;
    case XcodeProblem::Kind::intelMac:
        LocalRuns::shared().setBar(chatID, std::nullopt);
        return;
    case XcodeProblem::Kind::noSimulators:
        startDownload(problem.detail, chatID);
        return;
    case XcodeProblem::Kind::tooOld:
    case XcodeProblem::Kind::noXcode:
    case XcodeProblem::Kind::unavailableHere:
        // No store page to open on this computer.
        return;
    }
}

// The program's result isn't looked at. When the person returns from Xcode, didBecomeActive starts
// the check that notices a finished setup.
QCoro::Task<> SetupActions::openXcode(QString appPath)
{
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    const QString open = HostToolPaths::current().open;
    const QStringList arguments{QStringLiteral("open"), appPath};
    co_await XcodeCommand::runProgram(open, arguments, loaded.environment, false, std::nullopt);
}

void SetupActions::startDownload(const QString& developerDirectory, const QString& chatID)
{
    if (m_download)
        return;
    // The repository comes from the waiting run, so without a wait() for this chat there is
    // nothing to download for.
    const std::optional<ScopedRepository> repository = waiting(chatID);
    if (!repository)
        return;
    const QString key = LocalRuns::runKey(*repository);
    const QString name = repository->displayName();
    // Free space that can't be read doesn't stop the download; only a known value below 12 GiB
    // does.
    if (const std::optional<qint64> free = freeDiskSpace(); free && *free < simulatorDownloadBytes) {
        const QString reason = QStringLiteral("has ") + QString::number(*free / bytesPerGiB)
            + QStringLiteral(" GB free, and the iOS simulator needs about 12 GB");
        LocalRuns::shared().showFailure(
            setupFailure(name, QStringLiteral("This computer"), reason, QString(), QStringLiteral("Not enough disk space")), key,
            chatID);
        return;
    }
    // No percentage yet: the bar shows that the download began before its first output arrives.
    showDownloading(key, name, chatID, std::nullopt);
    duzudevi::launchTask(this, QStringLiteral("downloadSimulator"), [this, developerDirectory, key, name, chatID] {
        return downloadSimulator(developerDirectory, key, name, chatID);
    });
}

QCoro::Task<> SetupActions::downloadSimulator(QString developerDirectory, QString key, QString name, QString chatID)
{
    // Progress calls are queued for the application's thread and may run after this object is
    // gone, so they hold a guarded pointer.
    QPointer<SetupActions> self(this);
    // The output comes on the reading thread; the bar changes on this one.
    const XcodeCommand::OutputCallback progress = [self, key, name, chatID](const QString& chunk) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, chunk, key, name, chatID] {
            if (self)
                self->noteDownloadProgress(chunk, key, name, chatID);
        });
    };
    // Runs when the process starts. From then on isDownloading() is true, progress is accepted and
    // terminateDownload() has a process to end.
    const XcodeCommand::StartCallback keep = [this](const std::shared_ptr<ShellProcess>& process) { m_download = process; };
    const QStringList arguments{QStringLiteral("xcodebuild"), QStringLiteral("-downloadPlatform"), QStringLiteral("iOS")};
    const XcodeCommand::Result result =
        co_await XcodeCommand::run(arguments, developerDirectory, false, std::nullopt, progress, keep);
    // Must come before the bar is set or setups are retried: progress still queued is dropped once
    // this is empty, and retryWaitingSetups() returns early while it is set.
    m_download.reset();
    XcodeStatus::clearCache();
    if (result.status != 0) {
        // The run stays in m_waitingForSetup, so the next time the app becomes active it is
        // checked again.
        LocalRuns::shared().showFailure(downloadFailure(name, result.output), key, chatID);
        co_return;
    }
    retryWaitingSetups();
}

void SetupActions::noteDownloadProgress(const QString& chunk, const QString& key, const QString& name, const QString& chatID)
{
    // A download that ended meanwhile keeps the bar its end set.
    if (!m_download)
        return;
    // A chunk without a percentage leaves the bar as it was.
    if (const std::optional<int> percent = downloadPercent(chunk))
        showDownloading(key, name, chatID, percent);
}

void SetupActions::retryWaitingSetups()
{
    if (m_waitingForSetup.empty() || m_download)
        return;
    // Without this, current() could answer with the status read before the person finished the
    // setup.
    XcodeStatus::clearCache();
    duzudevi::launchTask(this, QStringLiteral("retryWaitingSetups"), [this] { return moveReadySetups(); });
}

QCoro::Task<> SetupActions::moveReadySetups()
{
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    // Any other status leaves the runs waiting for the next check.
    if (!std::holds_alternative<XcodeInstall>(status))
        co_return;
    // The map is read after the wait, so runs added during the check move too, and runs forgotten
    // meanwhile don't.
    for (const auto& [chatID, repository] : m_waitingForSetup)
        m_setupRetries[chatID] = repository;
    m_waitingForSetup.clear();
    // Emitted last, so a slot that calls takeRetry() finds both maps already up to date.
    emit setupRetriesChanged();
}

// Only asks the process to end; downloadSimulator() clears m_download when its wait returns.
void SetupActions::terminateDownload()
{
    if (m_download)
        m_download->terminate();
}

} // namespace vosk::LocalIOSRuns
