/*
 * Checks what the lookups answer for a project's chat, for an agent run stored under that chat and
 * for a chat without a project, first with a projects manager and then without one.
 */
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatLookup/ChatLookupFixture.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using ChatLookupTest = ChatLookupFixture;

TEST_F(ChatLookupTest, AChatsScopeIsItsProjectsWithItsOwnScratchpadWhichItsSubAgentRunsShare)
{
    // The first project is the one being used and the second the one using it, so Lib's folder
    // turns up in Shop's scope.
    manager->addUsedProject(*named("Lib"), *named("Shop"));
    const QString chat = newChat(named("Shop")->id());
    const duzudevi::ChatThread run = sessions.chats().createAgentRunThread(
        duzudevi::ChatThread::Parent{chat, QStringLiteral("tool-1"), QStringLiteral("Inspector")}, QStringLiteral("Run"));

    const duzudevi::AgentScope scope = ChatLookup::scope(chat);
    EXPECT_EQ(scope.root(), shop);
    EXPECT_EQ(scope.usedFolders(), QStringList{lib});
    EXPECT_EQ(scope.scratchpad(), chatsFolder() + "/" + chat + "/scratchpad");
    EXPECT_EQ(ChatLookup::chatFolder(run.id), chatsFolder() + "/" + chat);
    EXPECT_EQ(ChatLookup::scope(run.id).scratchpad(), scope.scratchpad());
    EXPECT_EQ(ChatLookup::project(chat)->name(), "Shop");

    const QString loose = newChat(std::nullopt);
    EXPECT_EQ(ChatLookup::project(loose), nullptr);
    EXPECT_EQ(ChatLookup::scope(loose).root(), std::nullopt);

    // Without a manager the root and the project are gone, but the scratchpad path stays the same.
    ChatLookup::setProjectsManager(nullptr);
    EXPECT_EQ(ChatLookup::scope(chat).root(), std::nullopt);
    EXPECT_EQ(ChatLookup::scope(chat).scratchpad(), scope.scratchpad());
    EXPECT_EQ(ChatLookup::project(chat), nullptr);
}

} // namespace
} // namespace vosk
