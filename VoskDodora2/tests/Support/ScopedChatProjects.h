#pragma once

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Approvals/IntegrationApprovals.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace vosk::tests {

// Which project folder each chat belongs to, installed as the chat lookup for
// one test; chats not placed are outside projects. Each chat's approvals are
// read from their files afresh, as after a launch.
class ScopedChatProjects {
public:
    ScopedChatProjects()
    {
        IntegrationApprovals::shared().resetForTesting();
        ChatLookup::setProjectFolderLookup([placed = m_placed](const QString& chatID) -> std::optional<QString> {
            std::scoped_lock lock(placed->mutex);
            const auto found = placed->folders.find(chatID);
            if (found == placed->folders.end())
                return std::nullopt;
            return found->second;
        });
    }
    ~ScopedChatProjects()
    {
        ChatLookup::setProjectFolderLookup(nullptr);
        IntegrationApprovals::shared().resetForTesting();
    }

    ScopedChatProjects(const ScopedChatProjects&) = delete;
    ScopedChatProjects& operator=(const ScopedChatProjects&) = delete;

    void place(const QString& chatID, const QString& projectFolder)
    {
        std::scoped_lock lock(m_placed->mutex);
        m_placed->folders[chatID] = projectFolder;
    }

private:
    struct Placed {
        std::mutex mutex;
        std::map<QString, QString> folders;
    };
    std::shared_ptr<Placed> m_placed = std::make_shared<Placed>();
};

} // namespace vosk::tests
