#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace duzudevi {
class ChatModel;
} // namespace duzudevi

namespace vosk {

class ChatViewModel;

// The owner of the chats' view models, one per chat, made on first use and
// kept until their project's chats are idle or the chat is removed; and
// which chats have an agent turn running (every change of that set is
// published), and how a running turn is paused as the person would (installed
// by the chat sessions; until then there is no turn to pause). Chats are
// found through the shared chat store. Main thread only.
class ChatSessionStore : public QObject {
    Q_OBJECT

public:
    explicit ChatSessionStore(QObject* parent = nullptr);
    ~ChatSessionStore() override;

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

    // The chat's view model; none when the chat store knows no such chat.
    std::shared_ptr<ChatViewModel> viewModel(const QString& threadID);
    std::shared_ptr<ChatViewModel> makeViewModel(const std::shared_ptr<duzudevi::ChatModel>& chat);
    // The running chats of a project; none selects the chats outside projects.
    QSet<QString> runningChatIDs(const std::optional<QString>& projectID) const;
    // The running chat of the project that works on the roadmap item.
    std::optional<QString> chatWorkingOn(const QString& roadmapItemID, const std::optional<QString>& projectID) const;
    // Drops the view models of the project's chats, only while none runs.
    void releaseIdleViewModels(const std::optional<QString>& projectID);
    // Drops one chat's view model unless the chat runs.
    void forgetViewModel(const QString& threadID);
    // Pauses the chat that runs the run, while it still processes, as expired.
    void pauseRun(const QUuid& runID);

signals:
    void runningChatIDsChanged(const QSet<QString>& runningChatIDs);

private:
    QSet<QString> m_runningChatIDs;
    PauseTurn m_pauseTurn;
    std::map<QString, std::shared_ptr<ChatViewModel>> m_viewModels;
};

} // namespace vosk
