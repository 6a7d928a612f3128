/*
 * Pins equality and hashing of the sidebar's slots, which serve as keys in a QSet. The two must
 * agree: slots that compare equal need equal hashes, or a set would keep both.
 */
#include "Screens/Sidebar/TabSlot.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(TabSlotTest, NewChatEqualsOnlyItselfAndNeverHashesLikeATab)
{
    const TabSlot threads = TabSlot::of(HomeTab::threads);
    const TabSlot integrations = TabSlot::of(HomeTab::integrations);
    const TabSlot newChat = TabSlot::newChat();

    EXPECT_EQ(threads, TabSlot::of(HomeTab::threads));
    EXPECT_NE(threads, integrations);
    EXPECT_NE(newChat, threads);
    EXPECT_NE(newChat, integrations);
    // Aggregate construction gives New Chat a different tab on purpose, so comparing the fields
    // one by one would fail here.
    EXPECT_EQ(newChat, (TabSlot{TabSlot::Kind::newChat, HomeTab::integrations})) << "the tab of New Chat means nothing";

    for (size_t seed : {size_t(0), size_t(7), size_t(0x9e3779b9)}) {
        EXPECT_NE(qHash(integrations, seed), qHash(newChat, seed)) << seed;
        EXPECT_NE(qHash(threads, seed), qHash(newChat, seed)) << seed;
        EXPECT_NE(qHash(threads, seed), qHash(integrations, seed)) << seed;
        EXPECT_EQ(qHash(newChat, seed), qHash(TabSlot{TabSlot::Kind::newChat, HomeTab::integrations}, seed));
    }
    // Four values go in and three stay, as the second New Chat equals the first.
    const QSet<TabSlot> distinct{threads, integrations, newChat, TabSlot::newChat()};
    EXPECT_EQ(distinct.size(), 3);
}

} // namespace
} // namespace vosk
