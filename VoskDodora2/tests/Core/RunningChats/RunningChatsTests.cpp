/*
 * Drives chats in and out of the running state and checks what is published and which folders a
 * running chat counts as reaching. The first test uses a registry of its own, so the number of
 * signals is exact. The second uses the shared one together with the projects of the fixture, and
 * has to switch its chat off again before it ends.
 */
#include "Core/RunningChats/RunningChats.h"
#include "Core/ChatLookup/ChatLookupFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using RunningChatReachTest = ChatLookupFixture;

TEST(RunningChatsTests, PublishesEveryChangeOfTheRunningChatsAndNothingElse)
{
    RunningChats sessions;
    QSignalSpy published(&sessions, &RunningChats::runningChatIDsChanged);
    sessions.setRunning(QStringLiteral("a"), true);
    sessions.setRunning(QStringLiteral("a"), true);
    sessions.setRunning(QStringLiteral("b"), true);
    sessions.setRunning(QStringLiteral("a"), false);
    sessions.setRunning(QStringLiteral("c"), false);
    // Five calls give three signals: repeating "a" and ending "c", which never ran, change nothing
    // and stay silent.
    ASSERT_EQ(published.size(), 3);
    EXPECT_EQ(published[0][0].value<QSet<QString>>(), QSet<QString>{"a"});
    EXPECT_EQ(published[1][0].value<QSet<QString>>(), (QSet<QString>{"a", "b"}));
    EXPECT_EQ(published[2][0].value<QSet<QString>>(), QSet<QString>{"b"});
    EXPECT_TRUE(sessions.isRunning(QStringLiteral("b")));
}

TEST_F(RunningChatReachTest, ARunningChatReachesFoldersInsideItsProjectFoldersOnly)
{
    manager->addUsedProject(*named("Lib"), *named("Shop"));
    const QString chat = newChat(named("Shop")->id());
    RunningChats::shared().setRunning(chat, true);
    struct Case {
        std::optional<QString> folder;
        std::optional<QString> excluding;
        bool reaches;
    };
    // The "ping" case adds letters without a slash, so comparing plain text prefixes would wrongly
    // accept a neighbouring folder. Excluding the only running chat leaves nobody to reach the
    // folder.
    const Case cases[] = {
        {shop, std::nullopt, true},
        {shop + "/src/", std::nullopt, true},
        {lib + "/src", std::nullopt, true},
        {shop + "ping", std::nullopt, false},
        {environment.temp.filePath("app/UserProjects/Sho"), std::nullopt, false},
        {chatsFolder() + "/" + chat + "/scratchpad", std::nullopt, false},
        {shop, chat, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunningChats::shared().runningChatReaches(c.folder, c.excluding), c.reaches) << c.folder.value_or("none").toStdString();
    RunningChats::shared().setRunning(chat, false);
    EXPECT_FALSE(RunningChats::shared().runningChatReaches(shop, std::nullopt));
}

} // namespace
} // namespace vosk
