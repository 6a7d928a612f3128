/*
 * Checks how a tarnwick link in a chat becomes something to open: a plain file target or an
 * artifact of the chat's scratchpad. The grammar test covers parsing alone. The others go through
 * a fixture that sets up a shared chat store and real folders, wraps a path in a link and runs the
 * asynchronous lookup to its end. Paths are resolved through links first and then held against the
 * chat's folders, and a path that cannot be opened ends in a failure whose kind tells why.
 */
#include "Core/ChatFileLinks/ChatFileLink.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vosk::testing {
namespace {

using FileLinkFailureKind = ChatFileLink::Failure::Kind;

// Encodes the whole path, slashes included, so that a character such as & or # in a name cannot
// cut the query short. The result is plain ASCII, so reading it as Latin-1 loses nothing.
QUrl linkTo(const QString& path)
{
    return QUrl(QStringLiteral("tarnwick://file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

// Scheme and host may be in any case and a lone slash may follow the host, but the key must be
// path exactly and be the only item. A plus sign stays a plus, while %20 is decoded to a space.
TEST(ChatFileLinkGrammarTests, OnlyExactlyOnePathItemOnTheFileHostIsALink)
{
    const struct {
        const char* link;
        // Absent when the link must be refused. Spaces around a name are kept, yet a path of
        // spaces alone is refused, as are tab (%09) and line feed (%0A).
        std::optional<QString> path;
    } cases[] = {
        {"tarnwick://file?path=src/main.cpp", "src/main.cpp"},
        {"TARNWICK://FILE/?path=%2Fscratchpad%2Fa%20b.txt", "/scratchpad/a b.txt"},
        {"tarnwick://file?path=a+b", "a+b"},
        {"tarnwick://file?path=%20padded%20", " padded "},
        {"tarnwick://file?path=a&path=b", std::nullopt},
        {"tarnwick://file?path=a&line=3", std::nullopt},
        {"tarnwick://file?Path=a", std::nullopt},
        {"tarnwick://file/src?path=a", std::nullopt},
        {"tarnwick://file?path=a#top", std::nullopt},
        {"tarnwick://file?path=%20%20", std::nullopt},
        {"tarnwick://file?path=a%09b", std::nullopt},
        {"tarnwick://file?path=a%0Ab", std::nullopt},
        {"tarnwick://file?path=", std::nullopt},
        {"tarnwick://file", std::nullopt},
        {"tarnwick://file:8080?path=a", std::nullopt},
        {"tarnwick://me@file?path=a", std::nullopt},
        {"tarnwick://files?path=a", std::nullopt},
        {"https://file?path=a", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ChatFileLink::path(QUrl(QString::fromUtf8(each.link))), each.path) << each.link;

    // isAppLink asks for less than path does: an extra path and a missing query still pass, but
    // another host does not.
    EXPECT_TRUE(ChatFileLink::isAppLink(QUrl("Tarnwick://File/anything")));
    EXPECT_FALSE(ChatFileLink::isAppLink(QUrl("tarnwick://open?path=a")));
}

// A chat in a project with a used folder and a scratchpad, all real folders;
// the project's folder is reached through a link, as a person's often is.
class ChatFileLinkTests : public ::testing::Test {
protected:
    ChatFileLinkTests()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(temp.filePath("chats"));
        // The shared store has to be replaced before createThread below, which goes through it.
        // The factory holds the state store by shared pointer and so keeps it alive.
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        chatID = chats().createThread(QStringLiteral("garden"), QStringLiteral("Roses"))->id();
        temp.makeFolder("real/garden");
        QFile::link(temp.filePath("real/garden"), temp.filePath("garden"));
        temp.writeFile("real/garden/src/main.cpp", "int main() {}");
        temp.writeFile("shared/notes.md", "notes");
        temp.writeFile("outside/secret.txt", "secret");
        scratchpadOf(chatID);
    }
    // Runs before the members are destroyed, so the shared store is reset while its folder still
    // exists.
    ~ChatFileLinkTests() override { duzudevi::ChatStore::resetSharedForTesting(); }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    // Creates the folder as well as naming it; the constructor calls it for that effect alone.
    QString scratchpadOf(const QString& ownerID) const { return temp.makeFolder("chats/" + ownerID + "/scratchpad"); }
    // Bundles the chat store with two lookups, one for a chat's folder and one for its scope.
    // Without a chat folder the first gives nothing, while the scope keeps its scratchpad. The
    // scope lookup captures this, so the result must not outlive the fixture.
    ChatFileLink::Services services(bool hasChatFolder = true) const
    {
        const QString chatsFolder = temp.filePath("chats");
        auto folderOf = [chatsFolder](const QString& id) {
            const std::optional<duzudevi::ChatThread> chat = chats().thread(id);
            // A sub-agent run uses its parent's folder. An id the store does not know is used as
            // it stands, so stranger maps to chats/stranger.
            return chatsFolder + u'/' + (chat && chat->parent ? chat->parent->threadID : id);
        };
        auto chatFolder = [folderOf, hasChatFolder](const QString& id) -> std::optional<QString> {
            if (!hasChatFolder)
                return std::nullopt;
            return folderOf(id);
        };
        auto scope = [this, folderOf](const QString& id) {
            // The project folder is passed as the link garden and not as real/garden, so a
            // canonical result can be told from a path merely handed through.
            return duzudevi::AgentScope(temp.filePath("garden"), {temp.filePath("shared")},
                                        folderOf(id) + QStringLiteral("/scratchpad"), false);
        };
        return {&chats(), {chatFolder, scope}};
    }
    ChatFileDestination open(const QString& path, const QString& chat, bool hasChatFolder = true) const
    {
        return testsupport::runTask(ChatFileLink::destination(linkTo(path), chat, services(hasChatFolder)));
    }
    // Turns a thrown failure into a value that can be compared; nullopt means the link opened.
    std::optional<FileLinkFailureKind> failureOf(const QString& path) const
    {
        try {
            open(path, chatID);
        } catch (const ChatFileLink::Failure& failure) {
            return failure.kind();
        }
        return std::nullopt;
    }

    testsupport::TemporaryFolder temp;
    QString chatID;
};

TEST_F(ChatFileLinkTests, AFileOfTheChatsFoldersOpensAtItsCanonicalPathUnderItsCanonicalRoot)
{
    const auto project = std::get<ChatFileTarget>(open("src/main.cpp", chatID));
    EXPECT_EQ(project, (ChatFileTarget{temp.filePath("real/garden"), temp.filePath("real/garden/src/main.cpp"), false}));

    // The climb starts from garden as named, so ../shared is the shared folder beside it. From the
    // resolved real/garden it would be real/shared, which does not exist.
    const auto used = std::get<ChatFileTarget>(open("../shared/notes.md", chatID));
    EXPECT_EQ(used.rootURL, temp.filePath("shared"));
    EXPECT_EQ(used.url, temp.filePath("shared/notes.md"));

    QFile::link(temp.filePath("real/garden/src/main.cpp"), temp.filePath("real/garden/entry.cpp"));
    EXPECT_EQ(std::get<ChatFileTarget>(open("entry.cpp", chatID)).url, temp.filePath("real/garden/src/main.cpp"))
        << "a link inside the folders opens what it points at";
    EXPECT_EQ(std::get<ChatFileTarget>(open(".", chatID)).isDirectory, true);
}

TEST_F(ChatFileLinkTests, LinksThatCannotBeOpenedSayWhy)
{
    QFile::link(temp.filePath("outside/secret.txt"), temp.filePath("real/garden/escape.txt"));
    temp.writeFile("real/garden/deleted.txt", "soon gone");
    QFile::remove(temp.filePath("real/garden/deleted.txt"));
    ASSERT_EQ(::mkfifo(temp.filePath("real/garden/pipe").toUtf8().constData(), 0600), 0);

    // The scope decides before existence does: the file is there, but the answer is outsideScope
    // and not missing.
    EXPECT_EQ(failureOf(temp.filePath("outside/secret.txt")), FileLinkFailureKind::outsideScope) << "exists, but outside";
    EXPECT_EQ(failureOf("../outside/secret.txt"), FileLinkFailureKind::outsideScope);
    EXPECT_EQ(failureOf("escape.txt"), FileLinkFailureKind::outsideScope) << "its target is outside";
    EXPECT_EQ(failureOf("deleted.txt"), FileLinkFailureKind::missing);
    // The pipe exists, but it is neither a regular file nor a folder and is reported as missing.
    EXPECT_EQ(failureOf("pipe"), FileLinkFailureKind::missing);
    // Built by hand, because linkTo would encode the & and always yield a single path item.
    EXPECT_THROW(testsupport::runTask(ChatFileLink::destination(QUrl("tarnwick://file?path=a&path=b"), chatID, services())),
                 ChatFileLink::Failure);

    try {
        open("deleted.txt", chatID);
        FAIL() << "no failure";
    } catch (const ChatFileLink::Failure& failure) {
        EXPECT_EQ(failure.message(),
                  QStringLiteral("This file or folder is no longer available. It may have been moved or deleted."));
    }
}

TEST_F(ChatFileLinkTests, AScopeThatReachesEveryPathStillOpensOnlyWhatLiesInTheChatsFolders)
{
    // The true at the end lets the scope reach every path. With no further folders and no
    // scratchpad, the project folder is the only one left to open from.
    const duzudevi::AgentScope everywhere(temp.filePath("garden"), {}, std::nullopt, true);
    const auto kindOf = [&everywhere](const QString& path) -> std::optional<FileLinkFailureKind> {
        try {
            // Called directly, since the fixture's services only build scopes with that last
            // argument false.
            ChatFileTarget::make(path, everywhere);
        } catch (const ChatFileLink::Failure& failure) {
            return failure.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kindOf(temp.filePath("outside/secret.txt")), FileLinkFailureKind::outsideScope);
    EXPECT_EQ(kindOf(QStringLiteral("~/")), FileLinkFailureKind::outsideScope);
    EXPECT_EQ(kindOf(temp.filePath("garden/src/main.cpp")), std::nullopt);
}

TEST_F(ChatFileLinkTests, AFileInTheScratchpadOpensAsAnArtifactAndAFolderOrHiddenFileAsAFile)
{
    const QString scratchpad = scratchpadOf(chatID);
    temp.writeFile("chats/" + chatID + "/scratchpad/report/summary.md", "12345");
    // The file blob has no leading dot itself; the folder .cache above it is what makes it hidden.
    temp.writeFile("chats/" + chatID + "/scratchpad/.cache/blob", "hidden");

    // The prefix /scratchpad stands for the chat's own scratchpad folder, and the item's path is
    // what follows it. The byte count of 5 is the length of 12345.
    const auto artifact = std::get<ArtifactFileLink>(open("/scratchpad/report/summary.md", chatID));
    EXPECT_EQ(artifact.item.path, QStringLiteral("report/summary.md"));
    EXPECT_EQ(artifact.item.chatID, chatID);
    EXPECT_EQ(artifact.item.chatTitle, QStringLiteral("Roses"));
    EXPECT_EQ(artifact.item.byteCount, 5);
    EXPECT_EQ(artifact.item.rootURL, scratchpad);
    EXPECT_EQ(artifact.projectID, QStringLiteral("garden"));

    EXPECT_TRUE(std::get<ChatFileTarget>(open("/scratchpad/report", chatID)).isDirectory);
    EXPECT_EQ(std::get<ChatFileTarget>(open("/scratchpad/.cache/blob", chatID)).url,
              temp.filePath("chats/" + chatID + "/scratchpad/.cache/blob"));
    // The file is still in scope through the scratchpad, so it opens as a plain file instead of
    // failing.
    EXPECT_TRUE(std::holds_alternative<ChatFileTarget>(open("/scratchpad/report/summary.md", chatID, false)))
        << "without a chat folder there is no artifact";
}

TEST_F(ChatFileLinkTests, ASubAgentRunsLinkIsItsParentsArtifactAndAnUnknownChatsIsTitledChat)
{
    const QString run = chats().createAgentRunThread({chatID, QStringLiteral("tool-1"), QStringLiteral("helper")},
                                                     QStringLiteral("Helper run")).id;
    temp.writeFile("chats/" + chatID + "/scratchpad/out.txt", "out");
    // Opened with the run's id, but the file lies in the parent's scratchpad, so the item carries
    // the parent's id, title and project.
    const auto fromRun = std::get<ArtifactFileLink>(open("/scratchpad/out.txt", run));
    EXPECT_EQ(fromRun.item.chatID, chatID);
    EXPECT_EQ(fromRun.item.chatTitle, QStringLiteral("Roses"));
    EXPECT_EQ(fromRun.projectID, QStringLiteral("garden"));

    // No thread of this id is ever created; only its folder exists. The file still opens as an
    // artifact, with the title Chat and no project.
    temp.writeFile("chats/stranger/scratchpad/out.txt", "out");
    const auto fromStranger = std::get<ArtifactFileLink>(open("/scratchpad/out.txt", QStringLiteral("stranger")));
    EXPECT_EQ(fromStranger.item.chatID, QStringLiteral("stranger"));
    EXPECT_EQ(fromStranger.item.chatTitle, QStringLiteral("Chat"));
    EXPECT_EQ(fromStranger.projectID, std::nullopt);
}

} // namespace
} // namespace vosk::testing
