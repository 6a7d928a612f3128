/*
 * Checks how ArtifactsModel turns the files in chat scratchpads into sections for each project.
 * The static steps are tested on their own first: listing a scratchpad, working out relative
 * paths, and grouping files into sections. The later tests run whole scans over chats in the
 * shared store, where scan starts the work and the result arrives afterwards through the event
 * loop. Those tests therefore wait for isLoaded or sectionsChanged before they read the sections.
 */
#include "Core/Artifacts/ArtifactsModel.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;

Date dateAt(double secondsSinceReference)
{
    return Date::fromSecondsSinceReference(secondsSinceReference);
}

// Real chats with real scratchpads: two chats in the project "Garden", one
// in a project the app does not know, one outside projects.
class ArtifactsModelTests : public ::testing::Test {
protected:
    // The helper has to run first: the project lookup needs the manager it returns. Only Garden
    // exists as a project, so the chat under gone-project keeps an ID that has no title to look
    // up.
    ArtifactsModelTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        gardenID = projects->projectNamed(QStringLiteral("Garden"))->id();
        roses = chats().createThread(gardenID, QStringLiteral("Roses"))->id();
        tulips = chats().createThread(gardenID, QStringLiteral("Tulips"))->id();
        unknown = chats().createThread(QStringLiteral("gone-project"), QStringLiteral("Old"))->id();
        loose = chats().createThread(std::nullopt, QStringLiteral("Loose"))->id();
    }
    // Background work may still be reading scratchpads, so the thread pool is drained before the
    // chats and projects close and before the members, including the temporary folder, are
    // destroyed.
    ~ArtifactsModelTests() override
    {
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
    }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }
    // Maps a chat ID to its folder under the temporary data folder. The path is captured by value,
    // so the function does not depend on the fixture or on a local that has gone.
    ChatPlaces places() const
    {
        return {[folder = chatsFolder()](const QString& chatID) { return std::optional<QString>(folder + u'/' + chatID); },
                [](const QString&) { return duzudevi::AgentScope(); }};
    }
    std::unique_ptr<ArtifactsModel> makeModel(ArtifactsModel::Filter filter)
    {
        return std::make_unique<ArtifactsModel>(std::move(filter), ArtifactsModel::Services{&chats(), places()});
    }
    // Writes a file in the chat's scratchpad, modified at the given time.
    QString writeArtifact(const QString& chatID, const QString& path, double modifiedAt, const QByteArray& bytes = "x")
    {
        const QString file = environment.temp.writeFile("app/ZRChats/" + chatID + "/scratchpad/" + path, bytes);
        QFile opened(file);
        EXPECT_TRUE(opened.open(QIODevice::ReadWrite));
        // Set after the content is written, since writing would move the modification time to now.
        // The file is open because Qt sets file times only on an open file.
        EXPECT_TRUE(opened.setFileTime(dateAt(modifiedAt).toDateTime(), QFileDevice::FileModificationTime));
        return file;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run after a timeout.
    static void loadAndWait(ArtifactsModel& model)
    {
        model.scan();
        ASSERT_TRUE(testsupport::waitUntil([&model] { return model.isLoaded(); }));
    }
    // Joins chat ID and path with a colon, so one comparison covers both the order of the files
    // and the chat each belongs to.
    static QStringList paths(const ArtifactSection& section)
    {
        QStringList found;
        for (const ArtifactItem& item : section.items)
            found.append(item.chatID + ":" + item.path);
        return found;
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString gardenID;
    QString roses;
    QString tulips;
    QString unknown;
    QString loose;
};

// Seven entries go in and two come out. Hidden names are dropped at the top, inside a hidden
// folder and inside a visible one, and links are dropped whether they lead to a file or to a
// folder.
TEST_F(ArtifactsModelTests, AScratchpadListsItsRegularFilesWithoutHiddenOnesOrLinks)
{
    writeArtifact(roses, "top.txt", 1000, "12345");
    writeArtifact(roses, "sub/inner.md", 2000);
    writeArtifact(roses, ".secret", 3000);
    writeArtifact(roses, ".hidden/inside.txt", 3000);
    writeArtifact(roses, "sub/.dotfile", 3000);
    const QString outside = environment.temp.writeFile("outside/target.txt", "outside");
    environment.temp.writeFile("outside/folder/deep.txt", "deep");
    const QString scratchpad = chatsFolder() + "/" + roses + "/scratchpad";
    ASSERT_TRUE(QFile::link(outside, scratchpad + "/link-to-file.txt"));
    ASSERT_TRUE(QFile::link(environment.temp.filePath("outside/folder"), scratchpad + "/link-to-folder"));

    std::vector<ScratchpadFile> files = ArtifactsModel::scratchpadFiles(scratchpad);
    // Sorted here so that the checks do not depend on the order in which the folder is walked.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, QStringLiteral("sub/inner.md"));
    EXPECT_EQ(files[1].path, QStringLiteral("top.txt"));
    EXPECT_EQ(files[1].byteCount, 5);
    // The tolerance leaves room for rounding when the time passes through the file system.
    EXPECT_NEAR(files[1].modifiedAt.secondsSinceReference(), 1000, 0.001);

    // Nothing was written for this chat, so the folder does not exist. That gives an empty list,
    // not an error.
    EXPECT_TRUE(ArtifactsModel::scratchpadFiles(chatsFolder() + "/" + loose + "/scratchpad").empty()) << "no scratchpad";
}

TEST_F(ArtifactsModelTests, RelativePathsAreTakenAsWrittenOrWithLinksResolvedAndNeverForHiddenItems)
{
    const QString real = environment.temp.makeFolder("real-pad");
    ASSERT_TRUE(QFile::link(real, environment.temp.filePath("linked-pad")));
    const QString linked = environment.temp.filePath("linked-pad");
    EXPECT_EQ(ArtifactsModel::relativePath(linked + "/a/b.txt", linked), QStringLiteral("a/b.txt"));
    // As written, this path does not start with the linked folder. Once the link is resolved and
    // a/.. is folded away, both sides lie under real-pad and c.txt remains.
    EXPECT_EQ(ArtifactsModel::relativePath(real + "/a/../c.txt", linked), QStringLiteral("c.txt")) << "links resolved";
    EXPECT_EQ(ArtifactsModel::relativePath(real, real), std::nullopt);
    // real-padx/file begins with the same letters as real-pad but is a sibling, so the match has
    // to end at a path separator.
    EXPECT_EQ(ArtifactsModel::relativePath(real + "x/file", real), std::nullopt) << "not a bare prefix";
    // One hidden part anywhere rules the path out: here it is a folder on the way, in the next
    // check the file name itself.
    EXPECT_EQ(ArtifactsModel::relativePath(real + "/.git/config", real), std::nullopt);
    EXPECT_EQ(ArtifactsModel::relativePath(real + "/docs/.draft.md", real), std::nullopt);
}

TEST_F(ArtifactsModelTests, SectionsGroupByProjectNewestFirstWithChatsOutsideProjectsAtTheTop)
{
    const auto source = [](const QString& chatID, std::optional<QString> projectID) {
        return ArtifactSource{chatID, "Title " + chatID, std::move(projectID), "/pads/" + chatID};
    };
    // The newest file of each project decides the order: p2 has 900 and p1 has 300. Chat d has
    // only 50 but belongs to no project, so it still comes first, and chat e adds nothing.
    const ArtifactsModel::SourceFiles sources = {
        {source("a", "p1"), {{"old.txt", 1, dateAt(100)}, {"same-1.txt", 2, dateAt(300)}}},
        {source("b", "p2"), {{"newest.txt", 3, dateAt(900)}}},
        {source("c", "p1"), {{"same-2.txt", 4, dateAt(300)}, {"undated.txt", 0, artifactDistantPast}}},
        {source("d", std::nullopt), {{"loose.txt", 5, dateAt(50)}}},
        {source("e", "p3"), {}},
    };
    // Only p1 has a title in the map, so p2 has to fall back to the general one.
    const std::vector<ArtifactSection> sections = ArtifactsModel::makeSections(sources, {{"p1", "Garden"}});
    ASSERT_EQ(sections.size(), 3u) << "a chat without files makes no section";
    EXPECT_EQ(sections[0].id(), QStringLiteral("no-project"));
    EXPECT_EQ(sections[0].title, std::nullopt);
    EXPECT_EQ(sections[1].projectID, QStringLiteral("p2"));
    EXPECT_EQ(sections[1].title, QStringLiteral("Project")) << "a project the app does not know";
    EXPECT_EQ(sections[2].title, QStringLiteral("Garden"));
    // Chats a and c are merged into one list. Both same files are dated 300, and a's stays ahead
    // because a comes first in the sources; old.txt at 100 follows.
    EXPECT_EQ(paths(sections[2]), (QStringList{"a:same-1.txt", "c:same-2.txt", "a:old.txt", "c:undated.txt"}))
        << "equal dates keep their order; an unknown date sorts last";
    EXPECT_EQ(sections[2].items[1].fileURL, QStringLiteral("/pads/c/same-2.txt"));
    EXPECT_EQ(sections[2].items[1].id(), QStringLiteral("c/same-2.txt"));
    EXPECT_EQ(sections[2].items[1].chatTitle, QStringLiteral("Title c"));
}

TEST_F(ArtifactsModelTests, AProjectFilterLooksOnlyAtThatProjectsChats)
{
    writeArtifact(roses, "rose.txt", 2000);
    writeArtifact(tulips, "notes/tulip.txt", 1000);
    writeArtifact(unknown, "old.txt", 3000);
    writeArtifact(loose, "loose.txt", 4000);

    auto garden = makeModel(ArtifactsModel::Filter::project(gardenID));
    loadAndWait(*garden);
    ASSERT_EQ(garden->sections().size(), 1u);
    EXPECT_EQ(garden->sections()[0].title, QStringLiteral("Garden"));
    // Newest first across both chats: 2000 for the rose, then 1000 for the tulip. The newer files
    // at 3000 and 4000 belong to other chats and are left out.
    EXPECT_EQ(paths(garden->sections()[0]), (QStringList{roses + ":rose.txt", tulips + ":notes/tulip.txt"}));

    auto all = makeModel(ArtifactsModel::Filter::all());
    loadAndWait(*all);
    ASSERT_EQ(all->sections().size(), 3u);
    EXPECT_EQ(paths(all->sections()[0]), QStringList{loose + ":loose.txt"});
    // The unknown project's file is dated 3000 and Garden's newest 2000, so the unknown project is
    // listed first.
    EXPECT_EQ(all->sections()[1].title, QStringLiteral("Project"));
    EXPECT_EQ(all->sections()[2].title, QStringLiteral("Garden"));
}

// The first reload may finish before the second starts (its work can end
// before the model awaits it); once the second has started, only its result
// may publish.
TEST_F(ArtifactsModelTests, OnceASecondReloadStartsOnlyItsResultPublishes)
{
    auto model = makeModel(ArtifactsModel::Filter::all());
    bool secondStarted = false;
    std::vector<QStringList> publishedAfterSecond;
    QObject::connect(model.get(), &ArtifactsModel::sectionsChanged, model.get(), [&] {
        // Anything published before the second scan is allowed and not counted.
        if (!secondStarted)
            return;
        QStringList shown;
        for (const ArtifactSection& section : model->sections())
            shown += paths(section);
        publishedAfterSecond.push_back(shown);
    });
    model->scan();
    writeArtifact(roses, "late.txt", 1000);
    // Set before the second scan starts, so a result of the first reload that arrives after this
    // point would be recorded and break the count of one.
    secondStarted = true;
    model->scan();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !publishedAfterSecond.empty(); }));
    // Gives a late first result every chance to show up: the pool finishes its work, then two
    // rounds of events deliver what it posted, including events posted during the first round.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(publishedAfterSecond.size(), 1u);
    EXPECT_EQ(publishedAfterSecond[0], QStringList{roses + ":late.txt"});
}

// The filter matches no chat, yet isLoaded must still turn true. Otherwise a reader could not tell
// an empty result from a scan that is still running.
TEST_F(ArtifactsModelTests, AnEmptyResultStillCountsAsLoaded)
{
    auto model = makeModel(ArtifactsModel::Filter::project(QStringLiteral("nothing-here")));
    loadAndWait(*model);
    EXPECT_TRUE(model->sections().empty());
}

} // namespace
} // namespace vosk::testing
