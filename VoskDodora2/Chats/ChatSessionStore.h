#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace vosk {

// Which chats have an agent turn running. The chat sessions report their
// turns here; every change of the set is published. The chat sessions also
// install how a running turn is paused; until they do, there is no turn to
// pause. Main thread only.
class ChatSessionStore : public QObject {
    Q_OBJECT

public:
    explicit ChatSessionStore(QObject* parent = nullptr);

    // The application's one store, made on first use.
    static ChatSessionStore& shared();

    const QSet<QString>& runningChatIDs() const { return m_runningChatIDs; }
    bool isRunning(const QString& chatID) const { return m_runningChatIDs.contains(chatID); }
    // A turn of the chat started (true) or ended (false).
    void setRunning(const QString& chatID, bool running);

    using PauseTurn = std::function<void(const QString& chatID, const QString& message)>;
    void setPauseTurn(PauseTurn pause) { m_pauseTurn = std::move(pause); }
    // Pauses the chat's running turn as the person would, with the message.
    void pauseTurn(const QString& chatID, const QString& message) const;

signals:
    void runningChatIDsChanged(const QSet<QString>& runningChatIDs);

private:
    QSet<QString> m_runningChatIDs;
    PauseTurn m_pauseTurn;
};

} // namespace vosk
