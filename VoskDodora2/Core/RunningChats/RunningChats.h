#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// Which chats have an agent turn running (every change of that set is
// published), and how a running turn is paused as the person would
// (installed by the chat sessions; until then there is no turn to pause).
// The services that only ask whether chats run read it here, below the
// chats' view models. Main thread only.
class RunningChats : public QObject {
    Q_OBJECT

public:
    explicit RunningChats(QObject* parent = nullptr);
    ~RunningChats() override;

    // The application's one set, made on first use.
    static RunningChats& shared();

    const QSet<QString>& runningChatIDs() const { return m_runningChatIDs; }
    bool isRunning(const QString& chatID) const { return m_runningChatIDs.contains(chatID); }
    // A turn of the chat started (true) or ended (false).
    void setRunning(const QString& chatID, bool running);
    // The running chats of a project; none selects the chats outside projects.
    QSet<QString> runningChatIDs(const std::optional<QString>& projectID) const;
    // Whether a running chat other than the one left out has the folder inside
    // its project folders (its scratchpad does not count).
    bool runningChatReaches(const std::optional<QString>& folder, const std::optional<QString>& excludingThreadID) const;

    using PauseTurn = std::function<void(const QString& chatID, const QString& message)>;
    void setPauseTurn(PauseTurn pause) { m_pauseTurn = std::move(pause); }
    // Pauses the chat's running turn as the person would, with the message.
    void pauseTurn(const QString& chatID, const QString& message) const;

    // The chats of the project in the chat store; none selects the chats outside projects.
    static QSet<QString> chatIDsInProject(const std::optional<QString>& projectID);

signals:
    void runningChatIDsChanged(const QSet<QString>& runningChatIDs);

private:
    QSet<QString> m_runningChatIDs;
    PauseTurn m_pauseTurn;
};

} // namespace vosk
