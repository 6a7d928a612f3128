/*
 * Gives the chat lookup tests a temporary app folder with two project folders, a chat store inside
 * it and a projects manager over both. The constructor installs the shared project locations and
 * the lookup's manager, and the destructor takes both back, so one test's globals do not reach the
 * next.
 */
#pragma once

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vosk {

// Two projects, "Shop" (with a page) and "Lib", under a projects manager the
// chat lookups use, and the chats of a store of their own.
class ChatLookupFixture : public ::testing::Test {
protected:
    ChatLookupFixture()
    {
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        shop = environment.temp.makeFolder("app/UserProjects/Shop");
        lib = environment.temp.makeFolder("app/UserProjects/Lib");
        environment.temp.writeFile("app/UserProjects/Shop/index.html", "<h1>Shop</h1>\n");
        manager = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{locations, sessions.chats()});
        ChatLookup::setProjectsManager(manager.get());
    }

    ~ChatLookupFixture() override
    {
        // The lookup was given a raw pointer, so it is detached before the manager is destroyed.
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    std::shared_ptr<duzudevi::ProjectModel> named(const QString& name) const { return manager->projectNamed(name); }

    // Passing std::nullopt makes a chat that belongs to no project.
    QString newChat(const std::optional<QString>& projectID) const
    {
        return sessions.chats().createThread(projectID, QStringLiteral("Chat"))->thread().id;
    }

    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }

    // Must stay declared above sessions, whose initializer asks it for a path, since members are
    // built in declaration order.
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    QString shop;
    QString lib;
    std::unique_ptr<duzudevi::ProjectsManager> manager;
};

} // namespace vosk
