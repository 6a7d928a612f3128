/*
 * Ties a chat's column to a simulator device: attaching a session, hiding and showing it as the
 * chat goes and comes back, and closing or shutting it down. RunColumns holds a column's target
 * and its away mark, LocalSimulatorSessions holds the sessions and starting marks, and
 * LocalSimulators is told which chat shows which device. These three must agree, so the device is
 * reported hidden while the chat's session can still be looked up.
 */
#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/IOSRunEntries.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalSimulators/AttachFailure.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/MainThread.h"

// The simulator sessions of the chats' columns, and which chats show which
// device: the device set shuts down only devices that no chat shows.
namespace vosk::LocalIOSRuns {

namespace {

// Finds the device through the chat's session, so it does nothing once that session is released.
void stopShowingSession(const QString& chatID)
{
    if (const LocalSimulatorSession* shown = LocalSimulatorSessions::shared().session(chatID))
        LocalSimulators::shared().deviceHidden(shown->device(), chatID);
}

} // namespace

QCoro::Task<std::shared_ptr<ServiceSimulatorSession>> attachSession(Outcome::Up up, QString chatID)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    const QList<std::shared_ptr<RunEntry>> running = RunEntries::shared().onDevice(up.device);
    if (running.isEmpty())
        throw AttachFailure(up.repositoryName + QStringLiteral(" is no longer running."));
    // Copied before the wait below, during which the run's entry may end or change.
    const QString key = running.first()->key;
    const SimulatorPick pick = running.first()->pick;
    const XcodeInstall install = running.first()->install;
    LocalSimulatorSessions& sessions = LocalSimulatorSessions::shared();
    // Stays set during the wait, so markChatBack() and dropColumnTarget() count the chat as busy.
    // The ways out below take it back.
    sessions.markStarting(chatID, key, true);
    std::shared_ptr<ServiceSimulatorSession> attached;
    try {
        attached = co_await SimulatorServiceClient::shared().session(up.device, pick, install);
    } catch (...) {
        sessions.markStarting(chatID, key, false);
        throw;
    }
    // Stop meanwhile took the chat's starting runs.
    if (!sessions.isStarting(chatID)) {
        sessions.markStarting(chatID, key, false);
        throw duzudevi::CancelledError();
    }
    // A chat shows one device at a time: moving from device A to B hides A first, while its
    // session is still the chat's. Attaching to the same device again skips this.
    if (const LocalSimulatorSession* before = sessions.session(chatID); before && before->device() != up.device)
        LocalSimulators::shared().deviceHidden(before->device(), chatID);
    sessions.attach(chatID, attached);
    // A chat that went away during the wait gets its session but doesn't count as showing the
    // device; markChatBack() reports it later.
    if (!RunColumns::shared().isAway(chatID))
        LocalSimulators::shared().deviceShown(up.device, chatID);
    sessions.markStarting(chatID, key, false);
    co_return attached;
}

std::optional<SimulatorSessionStore::SimulatorRunTarget> columnTarget(const QString& chatID)
{
    return RunColumns::shared().columnTarget(chatID);
}

void setColumnTarget(const QString& chatID, const SimulatorSessionStore::SimulatorRunTarget& target)
{
    RunColumns::shared().setColumnTarget(chatID, target);
}

// Leaves the column alone while a session is attached or starting, since that session still uses
// the target.
void dropColumnTarget(const QString& chatID)
{
    const LocalSimulatorSessions& sessions = LocalSimulatorSessions::shared();
    if (sessions.session(chatID) || sessions.isStarting(chatID))
        return;
    RunColumns::shared().setColumnTarget(chatID, std::nullopt);
    RunColumns::shared().setAway(chatID, false);
}

void closeColumn(const QString& chatID)
{
    RunColumns& columns = RunColumns::shared();
    columns.setColumnTarget(chatID, std::nullopt);
    columns.setAway(chatID, false);
    // Must come before release(), which takes away the session that names the device.
    stopShowingSession(chatID);
    LocalSimulatorSessions::shared().release(chatID);
}

// Keeps the session and the column's target, so markChatBack() can show the same device again.
void markChatAway(const QString& chatID)
{
    RunColumns::shared().setAway(chatID, true);
    stopShowingSession(chatID);
}

// True when the column has something to show. For a session still starting, clearing the away mark
// is enough: attachSession() then reports the device itself.
bool markChatBack(const QString& chatID)
{
    RunColumns::shared().setAway(chatID, false);
    const LocalSimulatorSessions& sessions = LocalSimulatorSessions::shared();
    if (const LocalSimulatorSession* shown = sessions.session(chatID)) {
        LocalSimulators::shared().deviceShown(shown->device(), chatID);
        return true;
    }
    return sessions.isStarting(chatID);
}

QCoro::Task<> shutDownSession(std::shared_ptr<LocalSimulatorSession> session, QString chatID)
{
    closeColumn(chatID);
    // Still readable after closeColumn(), because the parameter keeps the session alive.
    const QString device = session->device();
    for (const std::shared_ptr<RunEntry>& running : RunEntries::shared().onDevice(device))
        RunEntries::shared().stop(running->key);
    // The session's Xcode, which attached it.
    XcodeInstall install;
    if (const auto* attached = dynamic_cast<const ServiceSimulatorSession*>(session.get()))
        install = attached->install();
    co_await LocalSimulators::shared().release(device, install);
}

} // namespace vosk::LocalIOSRuns
