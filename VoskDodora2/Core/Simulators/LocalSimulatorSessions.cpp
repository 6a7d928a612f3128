/*
 * Keeps the attached session and the starting run keys of each chat, and the simulator pick of
 * each run key, in three separate maps. Changes to sessions and starting runs are signalled with
 * the chat's ID after the map is updated, so a listener reads the new state; picks change
 * silently. The other ways to end a session go through release, which signals only when there was
 * one.
 */
#include "Core/Simulators/LocalSimulatorSessions.h"

#include "Core/Simulators/LocalSimulatorSession.h"

#include <QStringList>

namespace vosk {

LocalSimulatorSessions& LocalSimulatorSessions::shared()
{
    static LocalSimulatorSessions sessions;
    return sessions;
}

LocalSimulatorSession* LocalSimulatorSessions::session(const QString& chatID) const
{
    const auto found = m_sessions.find(chatID);
    // The pointer is borrowed: it holds only while the map or another owner keeps the session.
    return found == m_sessions.end() ? nullptr : found->second.get();
}

void LocalSimulatorSessions::attach(const QString& chatID, std::shared_ptr<LocalSimulatorSession> session)
{
    m_sessions[chatID] = std::move(session);
    emit sessionChanged(chatID);
}

void LocalSimulatorSessions::release(const QString& chatID)
{
    if (m_sessions.erase(chatID) != 0)
        emit sessionChanged(chatID);
}

void LocalSimulatorSessions::forgetChat(const QString& chatID)
{
    release(chatID);
    if (m_startingRuns.erase(chatID) != 0)
        emit startingChanged(chatID);
}

void LocalSimulatorSessions::dropDevice(const QString& udid)
{
    // The chats are gathered first, as release erases from m_sessions and would break the loop's
    // iterator.
    QStringList chats;
    for (const auto& [chatID, session] : m_sessions) {
        if (session->device() == udid)
            chats.append(chatID);
    }
    for (const QString& chatID : chats)
        release(chatID);
}

bool LocalSimulatorSessions::isStarting(const QString& chatID) const
{
    const auto found = m_startingRuns.find(chatID);
    return found != m_startingRuns.end() && !found->second.isEmpty();
}

QSet<QString> LocalSimulatorSessions::takeStarting(const QString& chatID)
{
    const auto found = m_startingRuns.find(chatID);
    if (found == m_startingRuns.end())
        return {};
    // Copied out, since the erase destroys the set.
    const QSet<QString> keys = found->second;
    m_startingRuns.erase(found);
    emit startingChanged(chatID);
    return keys;
}

void LocalSimulatorSessions::markStarting(const QString& chatID, const QString& runKey, bool starting)
{
    // Read before the set is touched. The signal tells of the chat and not of each run: with "a"
    // starting, adding "b" and removing "a" are silent, and removing "b" signals.
    const bool before = isStarting(chatID);
    QSet<QString>& keys = m_startingRuns[chatID];
    if (starting)
        keys.insert(runKey);
    else
        keys.remove(runKey);
    if (keys.isEmpty())
        m_startingRuns.erase(chatID);
    if (isStarting(chatID) != before)
        emit startingChanged(chatID);
}

QCoro::Task<> LocalSimulatorSessions::eraseSimulator(QString chatID)
{
    const auto found = m_sessions.find(chatID);
    if (found == m_sessions.end())
        co_return;
    // The session is ended before the device goes, and kept alive for the erase.
    const std::shared_ptr<LocalSimulatorSession> ended = found->second;
    release(chatID);
    co_await ended->erase();
}

std::optional<SimulatorPick> LocalSimulatorSessions::pick(const QString& runKey) const
{
    const auto found = m_picks.find(runKey);
    return found == m_picks.end() ? std::nullopt : std::optional(found->second);
}

void LocalSimulatorSessions::setPick(const QString& runKey, const SimulatorPick& pick)
{
    m_picks[runKey] = pick;
}

} // namespace vosk
