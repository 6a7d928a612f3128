/*
 * Runs one scripted turn and reads back, as a list of on and off calls, what the shared background
 * tasks asked of a recording sleep inhibitor.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/RecordingSleepInhibitor.h"

#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ChatTurnSleepTest : public ChatTurnFixture {};

TEST_F(ChatTurnSleepTest, AChatTurnKeepsTheSystemAwakeUntilItEnds)
{
    auto inhibitor = std::make_shared<RecordingSleepInhibitor>();
    AgentBackgroundTasks::shared().setSleepInhibitor(inhibitor);
    scriptText(QStringLiteral("The roses are planted."));
    startTurn(QStringLiteral("Plant roses"));
    EXPECT_EQ(inhibitor->calls(), std::vector<bool>{true});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_EQ(inhibitor->calls(), (std::vector<bool>{true, false}));
    // The background tasks and the unread store are shared, so the recorder and the chat's unread
    // mark are taken off here, or they would outlast this test.
    AgentBackgroundTasks::shared().setSleepInhibitor(nullptr);
    UnreadChatsStore::shared().markRead(chat->id());
}

} // namespace
} // namespace vosk::testing
