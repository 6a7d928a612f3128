#pragma once

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Conversation/ConversationEntry.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Screens/Sidebar/SidebarListing.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// Real projects and chats on disk for the sidebar's removals: projects added
// from folders anywhere (so a removed one can be added again), the shared
// chat store, the chat lookup pointed at the projects, and analytics recorded.
class SidebarStoresFixture : public ::testing::Test {
protected:
    SidebarStoresFixture()
    {
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        manager
            = std::make_unique<duzudevi::ProjectsManager>(true, duzudevi::StoreContext{locations, sessions.chats()});
        ChatLookup::setProjectsManager(manager.get());
    }

    ~SidebarStoresFixture() override
    {
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    // A project over a folder with one file in it.
    std::shared_ptr<duzudevi::ProjectModel> addProject(const QString& relativeFolder)
    {
        const QString folder = environment.projectFolder(relativeFolder);
        environment.temp.writeFile("projects/" + relativeFolder + "/index.html", "<h1>Hello</h1>\n");
        return manager->addProject(folder);
    }

    // A chat with one prompt, last updated at the given second.
    QString addChat(const std::optional<QString>& projectID, const QString& title, double updatedAt)
    {
        const std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(projectID, title);
        chat->append(duzudevi::ConversationEntry::userPrompt(
            QStringLiteral("Hello"), duzudevi::Date::fromSecondsSinceReference(updatedAt)));
        chat->store()->waitForPendingWrites();
        return chat->id();
    }

    QString chatFolder(const QString& chatID) const { return environment.temp.filePath("app/ZRChats/" + chatID); }
    bool exists(const QString& path) const { return QFileInfo::exists(path); }

    SidebarListing listing() const
    {
        return SidebarListing::read(manager.get(), sessions.chats(), state.projectIDsBeforeAdding());
    }

    QList<RecordingAnalyticsClient::Event> events(const QString& name) { return analytics.client().events(name); }

    tests::ScopedProjectsEnvironment environment{true};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    ScopedRecordingAnalytics analytics;
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    SidebarState state;
};

} // namespace vosk::testing
