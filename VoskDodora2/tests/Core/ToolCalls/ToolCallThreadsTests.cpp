#include "Core/ToolCalls/ToolCallThreads.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(ToolCallThreadsTest, CallsFindTheChatTheyWereRegisteredForUntilRemoved)
{
    const ToolCallContext chatA{QStringLiteral("p1"), QStringLiteral("A"), QStringLiteral("A")};
    const ToolCallContext runOfA{QStringLiteral("p1"), QStringLiteral("A-run"), QStringLiteral("A")};
    const ToolCallContext chatB{std::nullopt, QStringLiteral("B"), QStringLiteral("B")};
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("never")), std::nullopt);

    ToolCallThreads::registerCalls({"a1", "a2"}, chatB);
    ToolCallThreads::registerCalls({"a1", "a2"}, chatA);
    ToolCallThreads::registerCalls({"r1"}, runOfA);
    ToolCallThreads::registerCalls({"b1", "b2"}, chatB);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("a1")), chatA);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("r1"))->chatThreadID, "A");

    ToolCallThreads::remove({"b1", "unknown"});
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("b1")), std::nullopt);
    ToolCallThreads::removeThread(QStringLiteral("A"));
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("a2")), std::nullopt);
    // Only the entries the thread's own agent made go.
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("r1")), runOfA);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("b2")), chatB);
    ToolCallThreads::removeThread(QStringLiteral("A-run"));
    ToolCallThreads::removeThread(QStringLiteral("B"));
}

} // namespace
} // namespace vosk
