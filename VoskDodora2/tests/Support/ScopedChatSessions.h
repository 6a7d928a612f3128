#pragma once


#include "Core/RunningChats/RunningChats.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "TemporaryFolder.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

namespace vosk::tests {

// A shared chat store of the test's own over a temporary chats folder, and
// the session store's running chats and pause handler, all put back after.
class ScopedChatSessions {
public:
    explicit ScopedChatSessions(QString chatsFolder = {})
        : m_states(std::make_shared<duzudevi::ChatStateStore>(chatsFolder.isEmpty() ? m_folder.path() : chatsFolder))
    {
        duzudevi::ChatStore::setSharedForTesting(
            std::make_unique<duzudevi::ChatStore>([states = m_states] { return states; }));
        RunningChats::shared().setPauseTurn([this](const QString& threadID, const QString& message) {
            paused.append(threadID + ": " + message);
            // A paused turn has ended.
            RunningChats::shared().setRunning(threadID, false);
            if (onPause)
                onPause();
        });
    }

    ~ScopedChatSessions()
    {
        for (const QString& threadID : QSet<QString>(RunningChats::shared().runningChatIDs()))
            RunningChats::shared().setRunning(threadID, false);
        RunningChats::shared().setPauseTurn(nullptr);
        duzudevi::ChatStore::resetSharedForTesting();
    }

    ScopedChatSessions(const ScopedChatSessions&) = delete;
    ScopedChatSessions& operator=(const ScopedChatSessions&) = delete;

    duzudevi::ChatStore& chats() const { return duzudevi::ChatStore::shared(); }

    // "<thread>: <message>" for each pause, in order.
    QStringList paused;
    std::function<void()> onPause;

private:
    testsupport::TemporaryFolder m_folder;
    std::shared_ptr<duzudevi::ChatStateStore> m_states;
};

} // namespace vosk::tests
