/*
 * Covers how the sidebar's set of collapsed groups is stored as text and changed. Decoding and
 * encoding convert between a set of keys and one line per key, toggling and removing return new
 * sets, and read and write apply the format to user defaults. A chat group without a project has
 * the key "no-project".
 */
#include "Screens/Sidebar/CollapsedThreadGroups.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

QSet<QString> keySet(std::initializer_list<const char*> keys)
{
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QString::fromUtf8(key));
    return set;
}

// Stored text need not be tidy: blank lines are skipped and a repeated key collapses into one.
TEST(CollapsedThreadGroupsTest, DecodesLinesDroppingEmptyOnes)
{
    struct Case {
        QString stored;
        QSet<QString> keys;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("\n\n"), {}},
        {QStringLiteral("p1"), keySet({"p1"})},
        {QStringLiteral("b\n\na"), keySet({"a", "b"})},
        {QStringLiteral("\nno-project\np2\n"), keySet({"no-project", "p2"})},
        {QStringLiteral("a\na"), keySet({"a"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollapsedThreadGroups::decode(c.stored), c.keys) << c.stored.toStdString();
}

// Sorting makes equal sets produce equal text whatever order the set iterates in. Capitals come
// before small letters, so "B" stands before "a".
TEST(CollapsedThreadGroupsTest, EncodesSortedWithoutATrailingLineFeed)
{
    EXPECT_EQ(CollapsedThreadGroups::encode({}), QString());
    EXPECT_EQ(CollapsedThreadGroups::encode(keySet({"p2", "no-project", "B", "a"})),
              QStringLiteral("B\na\nno-project\np2"));
}

// Follows one change from stored text to stored text: the blank line is lost, "c" joins, and a
// second toggle takes "b" out again.
TEST(CollapsedThreadGroupsTest, TogglingAThirdKeyAfterAnUntidyStoredValue)
{
    const QSet<QString> read = CollapsedThreadGroups::decode(QStringLiteral("b\n\na"));
    const QSet<QString> toggled = CollapsedThreadGroups::toggled(read, QStringLiteral("c"));
    EXPECT_EQ(CollapsedThreadGroups::encode(toggled), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(CollapsedThreadGroups::toggled(toggled, QStringLiteral("b")), keySet({"a", "c"}));
    // No project id means the group without a project, and toggling it twice returns to the empty
    // set.
    EXPECT_EQ(CollapsedThreadGroups::toggled({}, std::nullopt), keySet({"no-project"}));
    EXPECT_EQ(CollapsedThreadGroups::toggled(keySet({"no-project"}), std::nullopt), QSet<QString>());
}

TEST(CollapsedThreadGroupsTest, RemovingKeysLeavesTheRest)
{
    // "x" is not in the set, and asking to remove it is harmless.
    EXPECT_EQ(CollapsedThreadGroups::removing(keySet({"a", "b", "c"}), {QStringLiteral("a"), QStringLiteral("x")}),
              keySet({"b", "c"}));
    EXPECT_EQ(CollapsedThreadGroups::removing({}, {QStringLiteral("a")}), QSet<QString>());
}

TEST(CollapsedThreadGroupsTest, SurvivesARestartAndAnUnreadableValueGivesNone)
{
    testsupport::ScopedUserDefaults defaults;
    EXPECT_EQ(CollapsedThreadGroups::read(*defaults), QSet<QString>());
    ASSERT_TRUE(CollapsedThreadGroups::write(*defaults, keySet({"p2", "p1"})));
    EXPECT_EQ(defaults->string(CollapsedThreadGroups::defaultsKey), QStringLiteral("p1\np2"));

    // A second object over the same file stands for the next launch, so the keys must have reached
    // the file and not just memory.
    duzudevi::UserDefaults restarted(defaults->filePath());
    EXPECT_EQ(CollapsedThreadGroups::read(restarted), keySet({"p1", "p2"}));

    // A number under the key cannot be read as lines, so the result is an empty set and not an
    // error.
    ASSERT_TRUE(defaults->setValue(CollapsedThreadGroups::defaultsKey, 42));
    EXPECT_EQ(CollapsedThreadGroups::read(*defaults), QSet<QString>());
}

} // namespace
} // namespace vosk
