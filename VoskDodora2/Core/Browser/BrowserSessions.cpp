#include "Core/Browser/BrowserSessions.h"

namespace vosk {

BrowserSessions& BrowserSessions::shared()
{
    static BrowserSessions sessions;
    return sessions;
}

std::optional<WebPageState> BrowserSessions::session(const QString& chatThreadID) const
{
    const auto found = m_sessions.constFind(chatThreadID);
    if (found == m_sessions.constEnd())
        return std::nullopt;
    return *found;
}

void BrowserSessions::setSession(const QString& chatThreadID, const WebPageState& session)
{
    const auto found = m_sessions.constFind(chatThreadID);
    if (found != m_sessions.constEnd() && *found == session)
        return;
    m_sessions.insert(chatThreadID, session);
    emit sessionsChanged();
}

void BrowserSessions::removeSession(const QString& chatThreadID)
{
    if (m_sessions.remove(chatThreadID))
        emit sessionsChanged();
}

} // namespace vosk
