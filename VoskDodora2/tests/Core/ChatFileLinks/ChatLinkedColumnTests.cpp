/*
 * Checks the value that says what a linked column shows: either one file or folder under a root,
 * or the artifacts of an optional project with an optional opened item. The first test runs a
 * table of pairs through operator==, and the second compares id() with exact strings. Both build
 * their values through the factories file() and artifacts(), so equality and identity are tested
 * on the same kinds of input.
 */
#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::chat_linked_column_tests {
namespace {

// Builds the folder and the full path from the two arguments: item("c1", "a.txt") gets /chats/c1
// and /chats/c1/a.txt. Equal arguments thus give equal items, which the "same opening" row relies
// on.
ArtifactItem item(const QString& chatID, const QString& path)
{
    return {chatID, QStringLiteral("Title"), path, QStringLiteral("/chats/") + chatID, QStringLiteral("/chats/") + chatID + u'/' + path};
}

TEST(ChatLinkedColumn, IsEqualOnlyForTheSameKindWithEqualContents)
{
    const ChatFileTarget app{QStringLiteral("/p/shop"), QStringLiteral("/p/shop/app.js"), false};
    struct Case {
        const char* what;
        ChatLinkedColumn left;
        ChatLinkedColumn right;
        bool isEqual;
    };
    // In the "empty and absent project" row the optional holds a QString(), so a project is
    // present though its ID is empty, and the value must differ from std::nullopt.
    const Case cases[] = {
        {"same file", ChatLinkedColumn::file(app), ChatLinkedColumn::file(app), true},
        {"another root", ChatLinkedColumn::file(app), ChatLinkedColumn::file({QStringLiteral("/p"), app.url, false}), false},
        {"folder and file", ChatLinkedColumn::file(app), ChatLinkedColumn::file({app.rootURL, app.url, true}), false},
        {"two absent projects", ChatLinkedColumn::artifacts(std::nullopt), ChatLinkedColumn::artifacts(std::nullopt), true},
        {"absent and present project", ChatLinkedColumn::artifacts(std::nullopt), ChatLinkedColumn::artifacts(QStringLiteral("p1")),
         false},
        {"empty and absent project", ChatLinkedColumn::artifacts(QString()), ChatLinkedColumn::artifacts(std::nullopt), false},
        {"same opening", ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "a.txt")),
         ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "a.txt")), true},
        {"another opening", ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "a.txt")),
         ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "b.txt")), false},
        {"opening and none", ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "a.txt")),
         ChatLinkedColumn::artifacts(QStringLiteral("p1")), false},
        {"file and artifacts", ChatLinkedColumn::file(app), ChatLinkedColumn::artifacts(std::nullopt), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left == c.right, c.isEqual) << c.what;
}

TEST(ChatLinkedColumn, IdentityNamesTheFileWithItsRootOrTheProjectAndTheOpening)
{
    EXPECT_EQ(ChatLinkedColumn::file({QStringLiteral("/p/shop"), QStringLiteral("/p/shop/src"), true}).id(),
              "file:/p/shop/src?root=/p/shop");
    // The separators stay when the project and the opening are absent, so each part keeps its
    // place.
    EXPECT_EQ(ChatLinkedColumn::artifacts(std::nullopt).id(), "artifacts::");
    EXPECT_EQ(ChatLinkedColumn::artifacts(QStringLiteral("p1")).id(), "artifacts:p1:");
    EXPECT_EQ(ChatLinkedColumn::artifacts(QStringLiteral("p1"), item("c1", "out/a.txt")).id(), "artifacts:p1:c1/out/a.txt");

    // One path under two roots: two identities, so pages pushed under one
    // root do not stay under the other.
    const ChatLinkedColumn underShop = ChatLinkedColumn::file({QStringLiteral("/p/shop"), QStringLiteral("/p/shop/a"), false});
    const ChatLinkedColumn underP = ChatLinkedColumn::file({QStringLiteral("/p"), QStringLiteral("/p/shop/a"), false});
    EXPECT_NE(underShop.id(), underP.id());

    // A root cannot pass itself off as part of the path.
    const ChatLinkedColumn odd = ChatLinkedColumn::file({QStringLiteral("/x?root=/y"), QStringLiteral("/x?root=/y/a"), false});
    const ChatLinkedColumn plain = ChatLinkedColumn::file({QStringLiteral("/y"), QStringLiteral("/x?root=/y/a?root=/y"), false});
    // The path goes in unchanged, while ? and = inside the root become %3F and %3D. The last
    // ?root= in this identity is therefore the real separator, although the path contains one too.
    EXPECT_EQ(odd.id(), "file:/x?root=/y/a?root=/x%3Froot%3D/y");
    EXPECT_NE(odd.id(), plain.id());
}

} // namespace
} // namespace vosk::chat_linked_column_tests
