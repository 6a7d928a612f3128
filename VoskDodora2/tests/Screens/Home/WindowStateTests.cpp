/*
 * Checks how a window's tab, threads column and open chat become stored words, how they are
 * restored, and how the window's own value follows the chat shown. The functions are called on
 * WindowState itself with all they need as arguments, so no state passes from one check to the
 * next. Whether a chat exists is asked through a function handed to restore, here backed by a
 * fixed set of two ids.
 */
#include "Screens/Home/WindowState.h"

#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk::testing {
namespace {

const QString keptChat = QStringLiteral("kept");
const QString windowChat = QStringLiteral("window-chat");
const QString deletedChat = QStringLiteral("deleted");

// Plays the chat table for restore. The id "deleted" counts as deleted just because it is left out
// of this set.
bool chatExistsInTable(const QString& chatID)
{
    return QSet<QString>{keptChat, windowChat}.contains(chatID);
}

} // namespace

TEST(WindowState, TheTabAndTheColumnAreStoredInTheirOwnWords)
{
    EXPECT_EQ(WindowState::storedTab(HomeTab::integrations), QStringLiteral("integrations"));
    EXPECT_EQ(WindowState::storedTab(HomeTab::threads), QStringLiteral("threads"));
    // The missing key reads back as a shown column: rows below with no stored column expect false.
    EXPECT_EQ(WindowState::storedThreadsColumn(true), std::optional<QString>(QStringLiteral("hidden")));
    EXPECT_EQ(WindowState::storedThreadsColumn(false), std::nullopt) << "a shown column removes the key";
}

TEST(WindowState, RestoreTakesOnlyTheKnownWordsAndAChatThatStillExists)
{
    struct RestoreCase {
        std::string name;
        WindowState::Stored stored;
        std::optional<ChatWindow> window;
        WindowState::Restored expected;
    };
    // Stored and Restored both list tab, column, chat. Words match exactly, so "Integrations" with
    // a capital is ignored. A stored chat settles the choice even when it is gone: with "deleted"
    // stored and "window-chat" in the window, the lookup fails and no chat opens, though
    // "window-chat" exists. The integrations tab stored beside it is still restored, as each part
    // is judged by itself.
    const std::vector<RestoreCase> cases{
        {"nothing stored, no value", {}, std::nullopt, {}},
        {"integrations and a hidden column", {QStringLiteral("integrations"), QStringLiteral("hidden"), std::nullopt},
            std::nullopt, {HomeTab::integrations, true, std::nullopt}},
        {"other words are ignored", {QStringLiteral("Integrations"), QStringLiteral("shown"), std::nullopt},
            std::nullopt, {}},
        {"the stored chat wins over the window's value", {std::nullopt, std::nullopt, keptChat}, ChatWindow{windowChat},
            {HomeTab::threads, false, keptChat}},
        {"the window's value when nothing is stored", {}, ChatWindow{windowChat},
            {HomeTab::threads, false, windowChat}},
        {"a deleted stored chat opens nothing, not the window's value",
            {QStringLiteral("integrations"), std::nullopt, deletedChat}, ChatWindow{windowChat},
            {HomeTab::integrations, false, std::nullopt}},
        {"a window's value naming a deleted chat opens nothing", {}, ChatWindow{deletedChat}, {}},
    };
    for (const RestoreCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(WindowState::restore(testCase.stored, testCase.window, chatExistsInTable), testCase.expected);
    }
}

TEST(WindowState, OnlyAWindowWithAValueFollowsTheChatAndNeverToNone)
{
    // An empty result means there is no new value to set, not that the value should be cleared.
    // Going from "window-chat" to "kept" gives "kept"; the three other calls give nothing to do.
    EXPECT_EQ(WindowState::followingValue(ChatWindow{windowChat}, keptChat), std::optional(ChatWindow{keptChat}));
    EXPECT_EQ(WindowState::followingValue(ChatWindow{windowChat}, windowChat), std::nullopt) << "unchanged";
    EXPECT_EQ(WindowState::followingValue(ChatWindow{windowChat}, std::nullopt), std::nullopt) << "never cleared";
    EXPECT_EQ(WindowState::followingValue(std::nullopt, keptChat), std::nullopt) << "a window without a value";
}

} // namespace vosk::testing
