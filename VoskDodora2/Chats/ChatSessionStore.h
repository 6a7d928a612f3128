#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace vosk {

// Which chats have an agent turn running. The chat sessions report their
// turns here; every change of the set is published. Main thread only.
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

signals:
    void runningChatIDsChanged(const QSet<QString>& runningChatIDs);

private:
    QSet<QString> m_runningChatIDs;
};

} // namespace vosk
