/*
 * Checks the per-chat approvals: a set of texts held in memory and kept as a sorted JSON list in
 * each chat's folder. Tests plant or read those files directly and compare them with what the
 * store answers. A second IntegrationApprovals object stands for a later run, because it has
 * nothing in memory and must read the disk.
 */
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Approvals/MacApprovalsGrant.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "QStringPrinting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

class IntegrationApprovalsTest : public ::testing::Test {
protected:
    QString chatFile(const QString& chatID) const
    {
        return environment.temp.filePath("app/ZRChats/" + chatID + "/integration-approvals.json");
    }
    QByteArray read(const QString& path) const
    {
        // A missing file and an empty one both give an empty array, so tests that care about the
        // difference ask QFile::exists.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        // Makes the chat's folder first, so a test can plant a file for a chat the store has not
        // touched yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Constructed before the store and destroyed after it, so the store lives entirely inside the
    // temporary folders.
    tests::ScopedProjectsEnvironment environment;
    IntegrationApprovals approvals;
};

} // namespace

TEST_F(IntegrationApprovalsTest, AllowWritesTheWholeSetSortedAndOnlyWhenItGrew)
{
    // Given in the order network, folder, command; the file must list them as command, folder,
    // network.
    approvals.allow("network", "chat-1");
    approvals.allow("folder:/srv/b", "chat-1");
    approvals.allow("command:ls", "chat-1");
    EXPECT_EQ(read(chatFile("chat-1")),
              "{\n  \"allowed\": [\n    \"command:ls\",\n    \"folder:/srv/b\",\n    \"network\"\n  ]\n}");

    // With the file gone, a write would show as a new file. The set in memory already holds
    // "network", so the repeated approval writes nothing.
    QFile::remove(chatFile("chat-1"));
    approvals.allow("network", "chat-1");
    EXPECT_FALSE(QFile::exists(chatFile("chat-1")));

    // Another run reads what was kept.
    IntegrationApprovals later;
    EXPECT_EQ(later.allowed("chat-2"), QSet<QString>());
    write(chatFile("chat-3"), R"({"allowed": ["network", "folder:/x"]})");
    EXPECT_EQ(later.allowed("chat-3"), (QSet<QString>{"network", "folder:/x"}));
}

TEST_F(IntegrationApprovalsTest, AnUnreadableFileCountsAsEmptyAndIsSetAsideBeforeTheNextWrite)
{
    // This is valid JSON, but "allowed" is a text and not a list, which is enough to make the
    // whole file count as unreadable.
    const QByteArray damaged = R"({"allowed": "network"})";
    write(chatFile("chat-1"), damaged);
    EXPECT_EQ(approvals.allowed("chat-1"), QSet<QString>());
    approvals.allow("folder:/srv", "chat-1");

    const QStringList setAside = QDir(QFileInfo(chatFile("chat-1")).absolutePath())
                                     .entryList({"integration-approvals.unreadable-*.json"});
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(read(QFileInfo(chatFile("chat-1")).absolutePath() + "/" + setAside.first()), damaged);
    // A fresh object reads the disk, which shows that the new file holds the new approval and
    // nothing taken from the damaged one.
    EXPECT_EQ(IntegrationApprovals().allowed("chat-1"), QSet<QString>{"folder:/srv"});
    EXPECT_EQ(environment.logger->eventsWithAction("save_integration_approvals").size(), 1);
}

TEST_F(IntegrationApprovalsTest, AChatIdThatIsNotOneNameHasNoFile)
{
    // None of these ids names a single folder, so there is no file URL. The approval is still
    // remembered in memory under the id as given.
    for (const QString id : {"", ".", "..", "../escape", "a/b"}) {
        EXPECT_EQ(approvals.fileURL(id), std::nullopt) << id.toStdString();
        approvals.allow("network", id);
        EXPECT_TRUE(approvals.allowed(id).contains("network"));
    }
    // Joined to the chats folder, "../escape" would land at app/escape, so this is where a stray
    // folder would appear.
    EXPECT_FALSE(QFile::exists(environment.temp.filePath("app/escape")));
    EXPECT_EQ(approvals.fileURL("chat-1"), chatFile("chat-1"));
}

TEST_F(IntegrationApprovalsTest, AFailedWriteIsLoggedAndTheApprovalHoldsForTheRun)
{
    // A plain file in the folder's place makes the write fail whatever rights the test runs with,
    // which read-only permissions would not do for root.
    write(environment.temp.filePath("app/ZRChats/chat-1"), "a file, not a folder");
    approvals.allow("network", "chat-1");
    EXPECT_TRUE(approvals.allowed("chat-1").contains("network"));
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("save_integration_approvals");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first().message, "A chat's integration approvals could not be saved");
    EXPECT_EQ(logged.first().field("chat_id"), "chat-1");
}

TEST_F(IntegrationApprovalsTest, IsAllowedAnswersFromTheChatsFileAndCreatesNone)
{
    // Asking must leave neither file nor folder behind, or each chat that is merely looked at
    // would gain one.
    EXPECT_FALSE(approvals.isAllowed("network", "chat-1"));
    EXPECT_FALSE(QFile::exists(chatFile("chat-1")));
    EXPECT_FALSE(QDir(environment.temp.filePath("app/ZRChats/chat-1")).exists());

    write(chatFile("chat-2"), R"({"allowed": ["github__create_issue", "weather__request GET"]})");
    EXPECT_TRUE(approvals.isAllowed("github__create_issue", "chat-2"));
    EXPECT_TRUE(approvals.isAllowed("weather__request GET", "chat-2"));
    // The whole text is compared, method included, so leave for GET says nothing about POST.
    EXPECT_FALSE(approvals.isAllowed("weather__request POST", "chat-2"));
    EXPECT_FALSE(approvals.isAllowed("github__create_issue", "chat-1"));
}

TEST_F(IntegrationApprovalsTest, RemovingAnIntegrationDropsItsToolApprovalsFromEveryChat)
{
    // The store has not read this chat yet, so the removal has to find it on disk. The slug is
    // matched together with its double underscore: "github__delete_repo" goes, "githubber__star"
    // stays.
    write(chatFile("chat-on-disk"), R"({"allowed": ["github__delete_repo", "githubber__star", "network"]})");
    const QByteArray untouched = R"({"allowed": ["weather__forecast"]})";
    write(chatFile("chat-other"), untouched);
    const QByteArray damaged = R"({"allowed": "github__delete_repo"})";
    write(chatFile("chat-damaged"), damaged);
    // This chat is already in memory, so both the remembered set and the file have to lose the
    // approval.
    approvals.allow("github__request DELETE", "chat-cached");
    approvals.allow("command:ls", "chat-cached");

    approvals.removeIntegration("github");

    EXPECT_EQ(read(chatFile("chat-on-disk")), "{\n  \"allowed\": [\n    \"githubber__star\",\n    \"network\"\n  ]\n}");
    EXPECT_EQ(read(chatFile("chat-cached")), "{\n  \"allowed\": [\n    \"command:ls\"\n  ]\n}");
    // The planted text is compact while the store writes indented JSON, so equal bytes prove that
    // the file was not rewritten.
    EXPECT_EQ(read(chatFile("chat-other")), untouched);
    // A damaged file is left where it is, though its text mentions the slug: setting aside belongs
    // to the next write for that chat.
    EXPECT_EQ(read(chatFile("chat-damaged")), damaged);
    EXPECT_FALSE(approvals.isAllowed("github__delete_repo", "chat-on-disk"));
    EXPECT_FALSE(approvals.isAllowed("github__request DELETE", "chat-cached"));
    // A new integration that is given the same slug starts unapproved in a later run too.
    EXPECT_FALSE(IntegrationApprovals().isAllowed("github__delete_repo", "chat-on-disk"));
    EXPECT_TRUE(IntegrationApprovals().isAllowed("githubber__star", "chat-on-disk"));
}

// An earlier app kept a launch file's variable values in the chat's run
// approvals: at the chat's first reading the file is written again with
// their digests, every other approval kept; a file in today's form is not
// written at all.
TEST_F(IntegrationApprovalsTest, AnEarlierChatFileWithVariableValuesIsRewrittenWithDigestsAtItsFirstReading)
{
    using MacApprovals::Grant;
    const QMap<QString, QString> variables{{"NODE_ENV", "production"}, {"TOKEN", "secret-value"}};
    // approval() yields the form with names and digest, so the expected set below holds no values
    // even though the planted file does.
    const QString withToken = Grant::runCommand("npm start", variables).approval();
    const QString withDigest = Grant::runCommand("npm test", {{"PORT", "3000"}}).approval();
    // The old entry lists TOKEN before NODE_ENV, the reverse of the map's order, and must still
    // give the same digest. The approval text is JSON inside a JSON string, hence the escaped
    // quotes.
    write(chatFile("chat-old"), QByteArray(R"({"allowed": ["network", "folder:/srv", "notes__create_note", "run:ls",
        "run-with-variables:{\"command\":\"npm start\",\"variables\":{\"TOKEN\":\"secret-value\",\"NODE_ENV\":\"production\"}}", )")
                                    + "\"" + withDigest.toUtf8().replace("\"", "\\\"") + "\"]}");
    // Compact on purpose: a rewrite would indent it and change the bytes compared at the end.
    const QByteArray current = "{\"allowed\": [\"network\", \"" + withDigest.toUtf8().replace("\"", "\\\"") + "\"]}";
    write(chatFile("chat-current"), current);

    const QSet<QString> expected{"network", "folder:/srv", "notes__create_note", "run:ls", withToken, withDigest};
    EXPECT_EQ(approvals.allowed("chat-old"), expected);
    const QByteArray rewritten = read(chatFile("chat-old"));
    for (const char* value : {"secret-value", "production"})
        EXPECT_FALSE(rewritten.contains(value)) << value << " stayed in " << rewritten.toStdString();
    // The first object could answer from memory, so a new one confirms that the rewritten file
    // holds all six approvals.
    EXPECT_EQ(IntegrationApprovals().allowed("chat-old"), expected) << "a later run reads another set";
    EXPECT_EQ(Grant::fromApproval(withToken), Grant::runCommand("npm start", variables));

    EXPECT_TRUE(approvals.isAllowed("network", "chat-current"));
    EXPECT_EQ(read(chatFile("chat-current")), current) << "a file without values was written again";
}
