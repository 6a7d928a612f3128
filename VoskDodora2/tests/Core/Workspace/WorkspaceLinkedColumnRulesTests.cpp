/*
 * Checks two decisions about links in a chat: which column a link opens, and whether that column
 * offers to open its file in the Files view. The first test passes file and artifact links to
 * column() with a predicate that says which project ids exist. The second builds real folders on
 * disk, describes some of them to an agent scope, and compares the offer for a file in each
 * folder.
 */
#include "Core/Workspace/WorkspaceLinkedColumnRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_linked_column_rules_tests {
namespace {

using namespace WorkspaceLinkedColumnRules;

ArtifactFileLink artifactLink(std::optional<QString> projectID)
{
    ArtifactItem item;
    item.chatID = QStringLiteral("chat-1");
    item.path = QStringLiteral("notes.md");
    item.rootURL = QStringLiteral("/chats/chat-1/scratchpad");
    item.fileURL = item.rootURL + QStringLiteral("/notes.md");
    return {item, std::move(projectID)};
}

TEST(WorkspaceLinkedColumnRules, AFileLinkBecomesItsFileAndAnArtifactKeepsOnlyAProjectThatStillExists)
{
    const ChatFileTarget target{QStringLiteral("/p/shop"), QStringLiteral("/p/shop/app.js"), false};
    // Plays the project lookup. Only "known" exists, so the link with "removed" and the link with
    // no id at all must both end in a column without a project.
    const auto known = [](const QString& id) { return id == QStringLiteral("known"); };
    EXPECT_EQ(column(target, known), ChatLinkedColumn::file(target));

    const ArtifactFileLink ofKnown = artifactLink(QStringLiteral("known"));
    EXPECT_EQ(column(ofKnown, known), ChatLinkedColumn::artifacts(QStringLiteral("known"), ofKnown.item));
    const ArtifactFileLink ofRemoved = artifactLink(QStringLiteral("removed"));
    EXPECT_EQ(column(ofRemoved, known), ChatLinkedColumn::artifacts(std::nullopt, ofRemoved.item));
    const ArtifactFileLink ofNone = artifactLink(std::nullopt);
    EXPECT_EQ(column(ofNone, known), ChatLinkedColumn::artifacts(std::nullopt, ofNone.item));
}

class WorkspaceOpenInFilesRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Each folder really exists and holds the same file name, so the rows differ only in the
        // part the scope gives the folder.
        for (const char* name : {"root", "used", "scratchpad", "outside"}) {
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromLatin1(name)));
            QFile file(path(name) + QStringLiteral("/file.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QString path(const char* name) const { return m_folder.path() + u'/' + QString::fromLatin1(name); }
    ChatLinkedColumn fileIn(const char* name) const
    {
        return ChatLinkedColumn::file({path(name), path(name) + QStringLiteral("/file.txt"), false});
    }
    // The root and one used folder are the project's, and the scratchpad is handed over as a
    // separate argument. "outside" is on disk but left out here.
    duzudevi::AgentScope scope() const
    {
        return duzudevi::AgentScope(path("root"), {path("used")}, path("scratchpad"), false);
    }

    QTemporaryDir m_folder;
};

TEST_F(WorkspaceOpenInFilesRuleTest, OffersFilesOnlyForAFileUnderTheChatsProjectFolders)
{
    struct Case {
        const char* name;
        ChatLinkedColumn column;
        bool hasProject;
        bool offers;
    };
    // The first and fifth rows use the same file, so the change from true to false comes from
    // hasProject alone.
    const Case cases[] = {
        {"a file of the project's root", fileIn("root"), true, true},
        {"a file of a used folder", fileIn("used"), true, true},
        {"a file of the scratchpad", fileIn("scratchpad"), true, false},
        {"a file outside the scope", fileIn("outside"), true, false},
        {"a file of the root without a project", fileIn("root"), false, false},
        {"an artifacts column", ChatLinkedColumn::artifacts(QStringLiteral("p")), true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(offersOpenInFiles(row.column, row.hasProject, scope()), row.offers);
    }
}

} // namespace
} // namespace vosk::workspace_linked_column_rules_tests
