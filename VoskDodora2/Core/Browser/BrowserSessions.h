#pragma once

#include "Core/Browser/WebPageState.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

// The chats' browser pages, one per chat thread id. The in-app browser has
// no pages on this platform yet, so the registry stays empty in the
// application; the screens that ask it already follow its changes. Main
// thread.
class BrowserSessions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static BrowserSessions& shared();

    std::optional<WebPageState> session(const QString& chatThreadID) const;
    // The page kept for the chat a tool call belongs to.
    std::optional<WebPageState> existingSession(const ToolCallContext& context) const
    {
        return session(context.chatThreadID);
    }
    void setSession(const QString& chatThreadID, const WebPageState& session);
    void removeSession(const QString& chatThreadID);

    // Who is opening a browser right now ("agent_run_row"), for the opening's
    // report; none outside an opening.
    const std::optional<QString>& openingSource() const { return m_openingSource; }
    void setOpeningSource(std::optional<QString> source) { m_openingSource = std::move(source); }

signals:
    void sessionsChanged();

private:
    QHash<QString, WebPageState> m_sessions;
    std::optional<QString> m_openingSource;
};

} // namespace vosk
