#pragma once

#include "Core/RunningChats/RunningChats.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace duzudevi {
class ChatModel;
} // namespace duzudevi

namespace vosk {

class ChatViewModel;

// The owner of the chats' view models, one per chat, made on first use and
// kept until their project's chats are idle or the chat is removed; which
// chats run it reads from the running chats. Chats are found through the
// shared chat store. Main thread only.
class ChatSessionStore : public QObject {
    Q_OBJECT

public:
    explicit ChatSessionStore(RunningChats& running = RunningChats::shared());
    ~ChatSessionStore() override;

    // The application's one store, made on first use.
    static ChatSessionStore& shared();

    // The chat's view model; none when the chat store knows no such chat.
    std::shared_ptr<ChatViewModel> viewModel(const QString& threadID);
    std::shared_ptr<ChatViewModel> makeViewModel(const std::shared_ptr<duzudevi::ChatModel>& chat);
    // The running chat of the project that works on the roadmap item.
    std::optional<QString> chatWorkingOn(const QString& roadmapItemID, const std::optional<QString>& projectID) const;
    // Drops the view models of the project's chats, only while none runs.
    void releaseIdleViewModels(const std::optional<QString>& projectID);
    // Drops one chat's view model unless the chat runs.
    void forgetViewModel(const QString& threadID);
    // Pauses the chat that runs the run, while it still processes, as expired.
    void pauseRun(const QUuid& runID);

private:
    RunningChats& m_running;
    std::map<QString, std::shared_ptr<ChatViewModel>> m_viewModels;
};

} // namespace vosk
