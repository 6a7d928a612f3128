#include "Git/LibGit2RepositoryClone.h"
#include "Git/OutsideConfigurationHidden.h"
#include "Git/RepositoryWriteConfinement.h"
#include "GitToolTesting.h"

#include "DecoyFolder.h"
#include "FolderLinkSwapper.h"
#include "FolderSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

// The folder's ".git" made a file that names another git folder.
void pointGitFileAt(const QString& repository, const QString& gitFolder)
{
    ASSERT_TRUE(QDir(repository + qs("/.git")).removeRecursively());
    writeText(repository + qs("/.git"), "gitdir: " + gitFolder.toUtf8() + '\n');
}

const QString foreignFoldersRefusal = qs("its git settings name a folder outside the repository, which the app does "
                                         "not write in.");

// The agent's repository "evil" in the project folder "orbit", with its keys
// committed, a branch "side" and an upstream on "hub.git" one commit ahead;
// beside the project a stand-in for the person's ~/.ssh and another
// repository of the person's, "neighbour".
class GitRepositoryFolders : public gittesting::GitToolsTest {
protected:
    GitRepositoryFolders()
    {
        ssh = folder.makeFolder(qs("home/.ssh"));
        folder.writeFile(qs("home/.ssh/authorized_keys"), "the person's key\n");
        neighbour = gittesting::repositoryWithCommit(folder, qs("neighbour"));
        git(neighbour, {qs("branch"), qs("side")});

        evil = gittesting::repositoryWithCommit(folder, qs("orbit/evil"));
        folder.writeFile(qs("orbit/evil/authorized_keys"), "the agent's key\n");
        folder.writeFile(qs("orbit/evil/.bashrc"), "echo planted\n");
        gittesting::commitAll(evil, qs("Keys"));
        git(evil, {qs("branch"), qs("side")});
        hub = gittesting::bareRepository(folder, qs("orbit/hub.git"));
        git(evil, {qs("remote"), qs("add"), qs("origin"), hub});
        folder.writeFile(qs("orbit/evil/later.txt"), "later\n");
        gittesting::commitAll(evil, qs("Later"));
        git(evil, {qs("push"), qs("-q"), qs("-u"), qs("origin"), qs("main")});
        git(evil, {qs("reset"), qs("-q"), qs("--hard"), qs("HEAD~1")});
    }

    // Every git tool that writes, as the model calls it on "evil".
    struct Change {
        const char* tool;
        Json parameters;
    };
    static std::vector<Change> changes()
    {
        return {
            {"git_restore", Json{{"repository", "evil"}, {"paths", Json::array({"."})}}},
            {"git_branch", Json{{"repository", "evil"}, {"action", "switch"}, {"name", "side"}}},
            {"git_commit", Json{{"repository", "evil"}, {"message", "Take over"}}},
            {"git_merge", Json{{"repository", "evil"}, {"revision", "side"}}},
            {"git_pull", Json{{"repository", "evil"}}},
            {"git_remote", Json{{"repository", "evil"}, {"action", "add"}, {"name", "mine"}, {"url", "https://example.com/x.git"}}},
        };
    }

    QString ssh;
    QString neighbour;
    QString evil;
    QString hub;
    const gittesting::OutsideConfigurationHidden hidden{folder.makeFolder(qs("no-configuration"))};
};

// The folders a layout works with.
struct LayoutFolders {
    QString evil;
    QString neighbour;
    QString ssh;
};

// How the agent's files can lead a repository's folders out of it.
struct ForeignLayout {
    const char* name;
    std::function<void(const LayoutFolders&)> make;
};

void PrintTo(const ForeignLayout& layout, std::ostream* out)
{
    *out << layout.name;
}

class GitRepositoryFoldersElsewhere : public GitRepositoryFolders,
                                      public ::testing::WithParamInterface<ForeignLayout> {
};

} // namespace

TEST_P(GitRepositoryFoldersElsewhere, NoGitToolWritesOutsideTheRepository)
{
    GetParam().make(LayoutFolders{evil, neighbour, ssh});
    const testsupport::FolderSnapshot home(folder.filePath(qs("home")));
    const testsupport::FolderSnapshot other(neighbour);

    for (const Change& change : changes()) {
        const ToolExecutionResult result = run(change.tool, change.parameters);
        EXPECT_FALSE(result.success) << change.tool << ": " << qPrintable(result.message);
        EXPECT_EQ(result.message, qs("Nothing was changed in '") + evil + qs("': ") + foreignFoldersRefusal
                                      + qs(" A linked worktree or a submodule is only read."))
            << change.tool;
    }
    EXPECT_EQ(home.changes(), QStringList());
    EXPECT_EQ(other.changes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GitRepositoryFoldersElsewhere,
    ::testing::Values(
        ForeignLayout{"WorkTreeAtAnAbsolutePath",
                      [](const LayoutFolders& at) { git(at.evil, {qs("config"), qs("core.worktree"), at.ssh}); }},
        ForeignLayout{"WorkTreeAtARelativePath",
                      [](const LayoutFolders& at) {
                          git(at.evil, {qs("config"), qs("core.worktree"), qs("../../../home/.ssh")});
                      }},
        ForeignLayout{"GitFileNamingAnotherRepository",
                      [](const LayoutFolders& at) { pointGitFileAt(at.evil, at.neighbour + qs("/.git")); }},
        ForeignLayout{"CommonFolderOfAnotherRepository",
                      [](const LayoutFolders& at) {
                          writeText(at.evil + qs("/.git/commondir"), at.neighbour.toUtf8() + "/.git\n");
                      }},
        ForeignLayout{"WorktreeGitFolderSharingAnotherRepository",
                      [](const LayoutFolders& at) {
                          const QString meta = at.evil + qs("-meta");
                          writeText(meta + qs("/HEAD"), "ref: refs/heads/main\n");
                          writeText(meta + qs("/commondir"), at.neighbour.toUtf8() + "/.git\n");
                          writeText(meta + qs("/gitdir"), at.evil.toUtf8() + "/.git\n");
                          pointGitFileAt(at.evil, qs("../evil-meta"));
                      }}),
    [](const ::testing::TestParamInfo<ForeignLayout>& layout) { return std::string(layout.param.name); });

// The folder a tool works in swapped for a link to a copy of it outside the
// project, over and over, as a background command could: every call writes
// the repository itself or is refused, never the copy.
TEST_F(GitRepositoryFolders, TheRepositoryFolderSwappedForALinkLeadsNoChangeElsewhere)
{
    if (!RepositoryWriteConfinement::isAvailable())
        GTEST_SKIP() << "this kernel cannot confine a thread's writes (no Landlock)";
    folder.writeFile(qs("orbit/evil/authorized_keys"), "changed\n");
    folder.writeFile(qs("orbit/evil/new.txt"), "new\n");
    const testsupport::DecoyFolder decoy(evil, folder.filePath(qs("decoy")));
    const std::vector<Change> calls{
        {"git_restore", Json{{"repository", "evil"}, {"paths", Json::array({"authorized_keys"})}}},
        {"git_commit", Json{{"repository", "evil"}, {"message", "Swapped"}}},
    };
    for (const auto way : {testsupport::FolderLinkSwapper::Way::exchange, testsupport::FolderLinkSwapper::Way::moveAndLink}) {
        testsupport::FolderLinkSwapper swapper(evil, decoy.path(), way);
        for (const Change& call : calls) {
            for (int attempt = 0; attempt < 150; ++attempt)
                run(call.tool, call.parameters);
        }
        ASSERT_TRUE(swapper.stop());
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(decoy.changes(), QStringList());
}

// A folder a new repository goes into that the agent made a link: nothing
// appears where it leads, neither while the link stands nor while a command
// swaps it in and out during git_init.
TEST_F(GitRepositoryFolders, InitOfAFolderSwappedForALinkMakesNothingWhereItLeads)
{
    const QString target = folder.makeFolder(qs("home/target"));
    const testsupport::FolderSnapshot home(folder.filePath(qs("home")));
    ASSERT_TRUE(QFile::link(target, root + qs("/fresh")));
    EXPECT_EQ(gittesting::refusalOf([this] { LibGit2Repository::initialize(root + qs("/fresh"), false); }),
              qs("No repository was made in '") + root + qs("/fresh': the way to it goes through a symbolic link."));
    EXPECT_EQ(home.changes(), QStringList());
    ASSERT_TRUE(QFile::remove(root + qs("/fresh")));

    if (!RepositoryWriteConfinement::isAvailable())
        GTEST_SKIP() << "this kernel cannot confine a thread's writes (no Landlock)";
    const QString fresh = folder.makeFolder(qs("orbit/fresh"));
    for (int attempt = 0; attempt < 150; ++attempt) {
        {
            testsupport::FolderLinkSwapper swapper(fresh, target, testsupport::FolderLinkSwapper::Way::exchange);
            run("git_init", Json{{"repository", "fresh"}});
            ASSERT_TRUE(swapper.stop());
        }
        ASSERT_EQ(home.changes(), QStringList()) << "attempt " << attempt;
        QDir(fresh + qs("/.git")).removeRecursively();
    }
}

// A repository the person cloned with a submodule, and a linked worktree of
// theirs beside it: the repository works as ever, the worktree is only read.
TEST_F(GitRepositoryFolders, ThePersonsSubmodulesAndWorktreesStayUsable)
{
    const QString project = gittesting::repositoryWithCommit(folder, qs("orbit/app"));
    git(project, {qs("-c"), qs("protocol.file.allow=always"), qs("submodule"), qs("add"), qs("-q"), neighbour,
                  qs("library")});
    gittesting::commitAll(project, qs("Library"));
    folder.writeFile(qs("orbit/app/README.md"), "edited\n");
    EXPECT_TRUE(answer("git_status", Json{{"repository", "app"}}).contains(qs("README.md")));
    answer("git_commit", Json{{"repository", "app"}, {"message", "Edit"}});
    EXPECT_EQ(git(project, {qs("status"), qs("--porcelain")}), QString());

    git(project, {qs("worktree"), qs("add"), qs("-q"), root + qs("/app-side"), qs("-b"), qs("app-side")});
    const testsupport::FolderSnapshot gitFolder(project + qs("/.git"));
    EXPECT_TRUE(answer("git_log", Json{{"repository", "app-side"}}).contains(qs("Edit")));
    folder.writeFile(qs("orbit/app-side/more.txt"), "more\n");
    EXPECT_TRUE(failure("git_commit", Json{{"repository", "app-side"}, {"message", "More"}}).contains(foreignFoldersRefusal));
    EXPECT_EQ(gitFolder.changes(), QStringList());
}

namespace {

// A project two levels below a folder the chat's commands can write, as in
// /tmp/work/site, with unsaved work, and a copy of its parent elsewhere.
class ProjectBelowAWritableFolder : public gittesting::GitToolsTest {
protected:
    ProjectBelowAWritableFolder()
    {
        root = gittesting::repositoryWithCommit(folder, qs("work/site"));
        // Where the folder led when it became the chat's, as the app records it.
        scope = AgentScope(root);
        scope.setFolderResolutions({*FolderResolution::current(root)});
        folder.writeFile(qs("work/site/README.md"), "unsaved\n");
        folder.writeFile(qs("work/site/new.txt"), "new\n");
    }
};

} // namespace

// The project's parent moved and replaced by a link to the copy, exchanged
// with such a link, or exchanged with the copy itself, over and over: every
// restore, commit and file write changes the project itself or is refused,
// never the copy.
TEST_F(ProjectBelowAWritableFolder, AParentSwappedForALinkLeadsNoChangeElsewhere)
{
    if (!RepositoryWriteConfinement::isAvailable())
        GTEST_SKIP() << "this kernel cannot confine a thread's writes (no Landlock)";
    const testsupport::DecoyFolder decoy(folder.filePath(qs("work")), folder.filePath(qs("decoy-work")));
    answer("git_status");
    using Way = testsupport::FolderLinkSwapper::Way;
    for (const auto way : {Way::exchange, Way::moveAndLink, Way::exchangeWithTarget}) {
        testsupport::FolderLinkSwapper swapper(folder.filePath(qs("work")), decoy.path(), way);
        for (int attempt = 0; attempt < 150; ++attempt) {
            run("git_restore", Json{{"paths", Json::array({"README.md"})}});
            run("git_commit", Json{{"message", "Swapped"}});
            const std::string note = "notes-" + std::to_string(attempt) + ".txt";
            run("create_file", Json{{"file_path", note}, {"content", "a note\n"}});
        }
        ASSERT_TRUE(swapper.stop());
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(decoy.changes(), QStringList());
}
