#include "Screens/Workspace/ProjectActiveChatView.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_active_chat_view_tests {
namespace {

TEST(ProjectActiveChatView, OnlyTheExactDefaultTitleOfALoneChatReadsNewChat)
{
    struct Case {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"Chat", "New Chat"},
        {"chat", "chat"},
        {"CHAT", "CHAT"},
        {"Chat about apples", "Chat about apples"},
        {" Chat", " Chat"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectActiveChatView::loneChatTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.shown))
            << c.title;
}

} // namespace
} // namespace vosk::project_active_chat_view_tests
