/*
 * Exercises the registry that remembers one screen layout for each chat id through store, screen
 * and remove. A store replaces the whole earlier layout of that chat, a read hands back a copy or
 * nothing, and a removal touches no other chat. Since the registry is shared by every test in the
 * process, the tests that store a layout also remove it at the end.
 */
#include "Core/Workspace/ThreadScreens.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::thread_screens_tests {
namespace {

using ThreadScreens::Screen;

// The path is appended to the root as it stands, so it must begin with a slash: "/p/shop" and
// "/src/app.js" give "/p/shop/src/app.js".
ChatFileTarget target(const QString& root, const QString& path, bool isDirectory = false)
{
    return {root, root + path, isDirectory};
}

// Each test uses chat ids of its own: the registry lives as long as the
// process.
TEST(ThreadScreens, AChatWithoutAStoredLayoutHasNone)
{
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("never-stored")), std::nullopt);
    // Removing an id that was never stored is allowed and creates no entry.
    ThreadScreens::remove(QStringLiteral("never-stored"));
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("never-stored")), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(QString()), std::nullopt);
}

TEST(ThreadScreens, KeepsTheLastLayoutStoredForEachChatWholeUntilTheChatIsRemoved)
{
    // The two layouts set different fields: this one has files, changes and a width, the next has
    // none of them. If a second store merged into the first instead of replacing it, chat-a would
    // keep some of these and the comparison would fail.
    const Screen files{.showsFiles = true,
                       .showsChanges = true,
                       .linkedColumn = ChatLinkedColumn::file(target("/p/shop", "/src/app.js")),
                       .columnWidth = 512.5};
    const Screen artifacts{.showsArtifacts = true,
                           .showsBrowser = true,
                           .showsRoadmap = true,
                           .linkedColumn = ChatLinkedColumn::artifacts(QStringLiteral("project-1"))};
    ThreadScreens::store(QStringLiteral("chat-a"), files);
    // The same layout under a second id shows that the later store and removal of chat-a leave
    // chat-b as it was.
    ThreadScreens::store(QStringLiteral("chat-b"), files);
    ThreadScreens::store(QStringLiteral("chat-a"), artifacts);

    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-a")), artifacts) << "only the second layout stays";
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-b")), files);
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-b"))->columnWidth, 512.5);

    ThreadScreens::remove(QStringLiteral("chat-a"));
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-a")), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-b")), files) << "other chats keep theirs";
    ThreadScreens::remove(QStringLiteral("chat-b"));
}

TEST(ThreadScreens, LayoutsGoInAndOutByCopy)
{
    Screen plain{.columnWidth = 300};
    ThreadScreens::store(QStringLiteral("chat-copy"), plain);
    // Changed only after the store, so the registry would show the browser if it held on to the
    // caller's object.
    plain.showsBrowser = true;
    std::optional<Screen> read = ThreadScreens::screen(QStringLiteral("chat-copy"));
    ASSERT_TRUE(read);
    // The other direction: changes to what was read must not reach the stored layout. The last
    // comparison therefore expects the width of 300 and nothing else set.
    read->columnWidth = 900;
    read->linkedColumn = ChatLinkedColumn::artifacts(std::nullopt);

    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-copy")), (Screen{.columnWidth = 300}));
    ThreadScreens::remove(QStringLiteral("chat-copy"));
}

TEST(ThreadScreens, AStoredPlainChatWithoutColumnIsNotTheSameAsNothingStored)
{
    // A default layout equals a fresh Screen but not an empty optional, so a caller can tell a
    // chat that was left plain from one never seen.
    ThreadScreens::store(QStringLiteral("chat-plain"), Screen{});
    EXPECT_EQ(ThreadScreens::screen(QStringLiteral("chat-plain")), Screen{});
    ThreadScreens::remove(QStringLiteral("chat-plain"));
}

} // namespace
} // namespace vosk::thread_screens_tests
