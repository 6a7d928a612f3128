/*
 * Checks that a chat resolves to its project only while the projects manager is alive, and that
 * the app state signals real changes between front and background, not repeated values.
 */
#include "Support/AccessRequestStoreFixture.h"

#include <QSignalSpy>

namespace vosk::testing {
namespace {

using ChatLookupTests = AccessRequestStoreFixture;

TEST_F(ChatLookupTests, FindsAChatsProjectOnlyWhileTheProjectsAreThere)
{
    ASSERT_TRUE(ChatLookup::project(gardenChat));
    EXPECT_EQ(ChatLookup::project(gardenChat)->name(), QStringLiteral("Garden"));
    EXPECT_FALSE(ChatLookup::project(looseChat)) << "a chat outside projects";
    EXPECT_FALSE(ChatLookup::project(QStringLiteral("no-such-chat")));
    EXPECT_EQ(ChatLookup::projectFolder(gardenChat), garden()->path());
    EXPECT_FALSE(ChatLookup::projectFolder(looseChat));

    // Both fixture pointers go before the lookups run again, so the chat ID that resolved above
    // must now give nothing.
    store.reset();
    projects.reset();
    EXPECT_EQ(ChatLookup::projectsManager(), nullptr) << "kept weakly";
    EXPECT_FALSE(ChatLookup::project(gardenChat));
    EXPECT_FALSE(ChatLookup::projectFolder(gardenChat));
}

TEST(AppStateTests, LeavingTheFrontIsSaidOnceAndOnlyOnLeaving)
{
    AppState state(true);
    QSignalSpy background(&state, &AppState::didEnterBackground);
    QSignalSpy front(&state, &AppState::didBecomeActive);
    state.setActive(false);
    // This repeats the current value and must emit nothing, so three calls give one signal of each
    // kind.
    state.setActive(false);
    state.setActive(true);
    EXPECT_EQ(background.size(), 1);
    EXPECT_EQ(front.size(), 1);
    EXPECT_TRUE(state.isActive());
}

} // namespace
} // namespace vosk::testing
