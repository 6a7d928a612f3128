/*
 * Runs the tools that change a git repository (init, commit, branch, restore and merge) by name
 * with JSON parameters, and compares their exact answers with what git reports afterwards. The
 * tests prepare each state with plain git commands and files under folder, call a tool, then read
 * the result back through git and the file system. The main repository, root, is the "orbit"
 * folder inside folder, so files are written as "orbit/x" but named to git and the tools as "x".
 * Refused calls are followed in several tests by a look at the status, to show that nothing was
 * changed on the way to the refusal.
 */
#include "Git/GitManagerIdentity.h"
#include "Git/GitRemoteTesting.h"
#include "Git/OutsideConfigurationHidden.h"
#include "GitToolTesting.h"

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;

namespace {

// Commits made by the tools are by the GitHub sign-in or the default author:
// no identity is configured outside the repositories, nobody is signed in.
class GitChangeTools : public gittesting::GitToolsTest {
protected:
    // The credentials are set through a static call on GitManager and so outlive the fixture.
    // Without this reset, the account signed in by one test would become the author of commits in
    // the tests after it.
    void TearDown() override { GitManager::useGitHubCredentials(nullptr); }

    // The path is relative to folder, not to root, so files of the repository start with "orbit/".
    QString readFile(const QString& relativePath) const
    {
        QFile file(folder.path() + u'/' + relativePath);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // A file that can't be opened fails the test, and the read below then gives an empty
        // string.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(relativePath);
        return QString::fromUtf8(file.readAll());
    }

    // Gives one line per changed path, with the index state in the first column and the working
    // tree state in the second. The text is not trimmed, because the leading blank of " M" is what
    // tells an unstaged edit from the staged "M ". An empty string means there is nothing to
    // commit and nothing untracked.
    QString porcelainStatus() const { return git(root, {qs("status"), qs("--porcelain")}); }

    // Reads the author of the commit at HEAD; git's closing newline is trimmed so that the text
    // compares with defaultAuthor().
    QString lastAuthor() const { return git(root, {qs("log"), qs("-1"), qs("--format=%an <%ae>")}).trimmed(); }

    QString defaultAuthor() const
    {
        return GitManager::defaultAuthorName() + qs(" <") + GitManager::defaultAuthorEmail() + qs(">");
    }

    // git's diffstat between two revisions, as the tools end their answers.
    QString gitsStat(const QString& from, const QString& to) const
    {
        // Two separate revisions compare their trees directly. For a merge commit, HEAD~1 is the
        // first parent, so HEAD~1 to HEAD shows what the merge brought into the current branch.
        return git(root, {qs("diff"), qs("--stat"), from, to});
    }

    // main and side both change c.txt since "Base"; HEAD is on main.
    void divergeOnConflictingLines()
    {
        makeRootRepository();
        folder.writeFile(qs("orbit/c.txt"), "base\n");
        // Neither branch touches notes.txt after this commit, so a test can leave an edit in it
        // that doesn't overlap with the merge.
        folder.writeFile(qs("orbit/notes.txt"), "notes\n");
        gittesting::commitAll(root, qs("Base"));
        git(root, {qs("checkout"), qs("-q"), qs("-b"), qs("side")});
        folder.writeFile(qs("orbit/c.txt"), "side\n");
        // Only side has this file, so it merges without a conflict. It shows whether the rest of
        // the merge arrived, or was taken back by an abort.
        folder.writeFile(qs("orbit/added-by-side.txt"), "new\n");
        gittesting::commitAll(root, qs("Side"));
        git(root, {qs("checkout"), qs("-q"), qs("main")});
        // Both branches replace the same single line "base" with different text, which git can't
        // merge by itself.
        folder.writeFile(qs("orbit/c.txt"), "main\n");
        gittesting::commitAll(root, qs("Main"));
    }

    // Built from folder, a member of the base class, which therefore exists before this member and
    // is destroyed after it.
    const gittesting::OutsideConfigurationHidden hidden{folder.makeFolder(qs("no-configuration"))};
};

// Follows directly after the list of conflicted files, which ends in a newline; the advice itself
// has none at its end. The whole answer is compared, so each change of wording in the tool has to
// be repeated here.
const QString conflictAdvice = qs("Resolve every <<<<<<< / ======= / >>>>>>> section in them with modify_file, then "
                                  "call git_commit without paths to conclude the merge, or git_merge with abort: true "
                                  "to go back.");

} // namespace

TEST_F(GitChangeTools, InitMakesAnEmptyRepositoryOnMainAndNamesANewFolder)
{
    // The answer names the folder because the repository parameter does. The call without that
    // parameter, further down, initializes the folder of its scope and leaves the name out.
    EXPECT_EQ(answer("git_init", Json{{"repository", "tools"}}),
              qs("Initialized an empty git repository in tools on branch main. Nothing is committed yet."));
    // With -b, the first line describes the branch. That line alone means a branch without commits
    // and no files waiting.
    EXPECT_EQ(git(root + qs("/tools"), {qs("status"), qs("--porcelain"), qs("-b")}), qs("## No commits yet on main\n"));

    const QString other = folder.makeFolder(qs("other"));
    folder.writeFile(qs("other/a.txt"), "a\n");
    // runIn gives the whole result, so the tool name and the success flag are compared here along
    // with the text.
    EXPECT_EQ(runIn(AgentScope(other), "git_init", Json::object()),
              ToolExecutionResult::text(qs("git_init"), true,
                                        qs("Initialized an empty git repository on branch main. Nothing is "
                                           "committed yet.")));
    EXPECT_EQ(git(other, {qs("status"), qs("--porcelain"), qs("-b")}), qs("## No commits yet on main\n?? a.txt\n"))
        << "nothing is staged";
    // The same call now fails, because the one above has already turned the folder into a
    // repository.
    EXPECT_EQ(runIn(AgentScope(other), "git_init", Json::object()),
              ToolExecutionResult::text(qs("git_init"), false, qs("The project is already a git repository.")));
}

TEST_F(GitChangeTools, CommitStagesEveryChangeOrThePathsGivenAndAnswersLikeGit)
{
    // Set up with git alone, without a commit, because the tool's commit has to be the first one
    // to get the "(root-commit)" mark.
    git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
    folder.writeFile(qs("orbit/README.md"), "hello\n");
    folder.writeFile(qs("orbit/src/a.txt"), "a\n");
    // The answer is stored before it is compared. shortSHA(HEAD) must be read after the commit,
    // and the order in which the arguments of EXPECT_EQ are evaluated isn't fixed.
    const QString first = answer("git_commit", Json{{"message", "  First commit\n\n"}});
    // A root commit has no HEAD~1 to compare with, so its diffstat comes from git show; the empty
    // format leaves out the commit header.
    EXPECT_EQ(first, qs("[main (root-commit) ") + shortSHA(qs("HEAD")) + qs("] First commit\n")
                  + git(root, {qs("show"), qs("--stat"), qs("--format="), qs("HEAD")}));
    EXPECT_EQ(porcelainStatus(), QString());
    EXPECT_EQ(lastAuthor(), defaultAuthor());
    // The raw commit is headers, a blank line and then the message. This ending shows that the
    // blanks before the message and the extra newline after it were removed.
    EXPECT_TRUE(git(root, {qs("cat-file"), qs("commit"), qs("HEAD")}).endsWith(qs("\n\nFirst commit\n")));

    // Only the paths given, a deletion among them, are staged and committed.
    folder.writeFile(qs("orbit/README.md"), "hello there\n");
    // Not among the paths given below, so it must still be untracked after the commit.
    folder.writeFile(qs("orbit/notes.txt"), "n\n");
    QFile::remove(root + qs("/src/a.txt"));
    // One path is absolute and names a file that no longer exists, the other starts with "./".
    // Both count as paths inside the repository: src/a.txt is committed as a deletion, README.md
    // as an edit.
    const Json pathsGiven = Json::array({root.toStdString() + "/src/a.txt", "./README.md"});
    const QString fix = answer("git_commit", Json{{"message", "Fix\n\n"}, {"paths", pathsGiven}});
    EXPECT_EQ(fix, qs("[main ") + shortSHA(qs("HEAD")) + qs("] Fix\n") + gitsStat(qs("HEAD~1"), qs("HEAD")));
    // Everything after the first blank line is the message, so a second newline left over from
    // "Fix\n\n" would show up here.
    EXPECT_EQ(git(root, {qs("cat-file"), qs("commit"), qs("HEAD")}).section(qs("\n\n"), 1), qs("Fix\n"));
    EXPECT_EQ(porcelainStatus(), qs("?? notes.txt\n"));

    // A single path may be given as a plain string. README.md was committed just above, so the
    // call fails even though notes.txt is still untracked: only the selected files count.
    EXPECT_EQ(failure("git_commit", Json{{"message", "Again"}, {"paths", "README.md"}}),
              qs("Nothing to commit: the selected files are identical to HEAD."));

    // The author is whoever is signed in to GitHub at the call.
    auto credentials = std::make_shared<gittesting::FakeGitHubCredentials>();
    credentials->signedInAccount = CommitIdentity{qs("Ada Lovelace"), qs("42+ada@users.noreply.github.com")};
    GitManager::useGitHubCredentials(credentials);
    // Without a branch, the answer says "detached HEAD" where the branch name stood. HEAD stays on
    // the same commit, so HEAD~1 is still the right base for the diffstat afterwards.
    git(root, {qs("checkout"), qs("-q"), qs("--detach")});
    // Without paths the untracked notes.txt is staged too, which leaves something to commit.
    const QString notes = answer("git_commit", Json{{"message", "Notes"}});
    EXPECT_EQ(notes,
              qs("[detached HEAD ") + shortSHA(qs("HEAD")) + qs("] Notes\n") + gitsStat(qs("HEAD~1"), qs("HEAD")));
    EXPECT_EQ(lastAuthor(), qs("Ada Lovelace <42+ada@users.noreply.github.com>"));
}

TEST_F(GitChangeTools, CommitRefusesABadMessageOrPathsBeforeStagingAnything)
{
    makeRootRepository();
    // A real change is waiting, so each refusal below comes from the parameters and not from
    // having nothing to commit.
    folder.writeFile(qs("orbit/README.md"), "changed\n");
    // A message of the wrong type counts as missing, while one made only of white space counts as
    // empty. The third row has a bad path as well, and its text shows that the message is checked
    // first. One element that isn't a string is enough to refuse the whole list of paths.
    const std::pair<Json, QString> rows[] = {
        {Json::object(), qs("Missing required parameter: message")},
        {Json{{"message", 42}}, qs("Missing required parameter: message")},
        {Json{{"message", " \n\t "}, {"paths", "../x"}}, qs("The commit message is empty.")},
        {Json{{"message", "Fix"}, {"paths", Json::array({1})}}, qs("paths must be an array of strings.")},
        {Json{{"message", "Fix"}, {"paths", "../x"}}, qs("'../x' is outside the repository.")},
    };
    for (const auto& [parameters, text] : rows) {
        // Names the row in the output when a comparison in the loop fails.
        SCOPED_TRACE(parameters.dump());
        EXPECT_EQ(failure("git_commit", parameters), text);
    }
    // The M in the second column means the edit is still only in the working tree: no refused call
    // staged it.
    EXPECT_EQ(porcelainStatus(), qs(" M README.md\n"));
    // Still only the commit from makeRootRepository.
    EXPECT_EQ(git(root, {qs("rev-list"), qs("--count"), qs("HEAD")}).trimmed(), qs("1"));
}

TEST_F(GitChangeTools, BranchListsLocalThenRemoteTrackingBranches)
{
    git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
    // Listing a repository without commits is answered, not refused, and the name is not looked at
    // for this action.
    EXPECT_EQ(answer("git_branch", Json{{"action", "list"}, {"name", "ignored"}}),
              qs("No branches yet: the first commit creates the current one."));

    // The clone ends up one commit ahead of origin, with topic left on the first commit. Nothing
    // is pushed, so origin/main stays on the first commit too, and the expected list has two
    // different commits in it.
    const QString origin = gittesting::repositoryWithCommit(folder, qs("origin"));
    const QString clone = folder.path() + qs("/clone");
    testsupport::runGit({qs("clone"), qs("-q"), origin, clone});
    folder.writeFile(qs("clone/b.txt"), "b\n");
    gittesting::commitAll(clone, qs("Add b"));
    git(clone, {qs("branch"), qs("topic"), qs("HEAD~1")});
    const QString first = git(clone, {qs("rev-parse"), qs("--short=7"), qs("HEAD~1")}).trimmed();
    const QString second = git(clone, {qs("rev-parse"), qs("--short=7"), qs("HEAD")}).trimmed();
    // The current branch starts with "* ", the others with two blanks; two more blanks separate
    // the name from the SHA and subject. The origin/HEAD reference that git clone creates is not
    // listed.
    EXPECT_EQ(runIn(AgentScope(clone), "git_branch", Json{{"action", "list"}}).message,
              qs("* main  ") + second + qs(" Add b\n  topic  ") + first
                  + qs(" First\nRemote-tracking:\n  origin/main  ") + first + qs(" First"));

    // A branch with nothing but a name set still gives a line: the name, the two separating
    // blanks, and nothing after them.
    GitBranch bare;
    bare.name = qs("gone");
    EXPECT_EQ(VidivToolManager::branchLine(bare), qs("  gone  "));
}

TEST_F(GitChangeTools, BranchChecksItsActionAndName)
{
    makeRootRepository();
    // Actions are compared exactly, so "List" and " delete" are unknown. Names are trimmed first,
    // so one made of blanks counts as missing, as does a number. For the " delete" row the
    // complaint is about the action although a valid name is given.
    const std::pair<Json, QString> rows[] = {
        {Json::object(), qs("Missing required parameter: action (list, create, switch or delete)")},
        {Json{{"action", 1}}, qs("Missing required parameter: action (list, create, switch or delete)")},
        {Json{{"action", "List"}}, qs("Unknown action 'List'. Use list, create, switch or delete.")},
        {Json{{"action", " delete"}, {"name", "main"}},
         qs("Unknown action ' delete'. Use list, create, switch or delete.")},
        {Json{{"action", "create"}, {"name", "  "}}, qs("create needs a branch name.")},
        {Json{{"action", "switch"}}, qs("switch needs a branch name.")},
        {Json{{"action", "delete"}, {"name", 7}}, qs("delete needs a branch name.")},
    };
    for (const auto& [parameters, text] : rows) {
        SCOPED_TRACE(parameters.dump());
        EXPECT_EQ(failure("git_branch", parameters), text);
    }
}

TEST_F(GitChangeTools, BranchCreatesAndSwitchesCarryingUncommittedChangesAlong)
{
    makeRootRepository();
    // The second commit gives main and main~1 different README.md contents, which later tells the
    // two start points apart.
    folder.writeFile(qs("orbit/README.md"), "hello again\n");
    gittesting::commitAll(root, qs("Second"));
    // One edit to a tracked file and one untracked file, because the new branch has to carry along
    // both kinds.
    folder.writeFile(qs("orbit/README.md"), "edited\n");
    folder.writeFile(qs("orbit/new.txt"), "n\n");

    // The blanks around the name are dropped; the symbolic-ref check below confirms that the
    // branch is really called "feature".
    EXPECT_EQ(answer("git_branch", Json{{"action", "create"}, {"name", " feature "}}),
              qs("Switched to a new branch 'feature'."));
    EXPECT_EQ(git(root, {qs("symbolic-ref"), qs("--short"), qs("HEAD")}), qs("feature\n"));
    EXPECT_EQ(porcelainStatus(), qs(" M README.md\n?? new.txt\n"));
    EXPECT_EQ(git(root, {qs("stash"), qs("list")}), QString()) << "nothing is left behind";
    // Commits the carried changes on feature, so that the next branch starts from a clean working
    // tree.
    gittesting::commitAll(root, qs("Feature"));

    // The start point is trimmed as well. HEAD is the "Feature" commit here, HEAD~1 is "Second",
    // and so HEAD~2 is the first commit, the same as main~1.
    EXPECT_EQ(answer("git_branch", Json{{"action", "create"}, {"name", "old"}, {"start_point", " HEAD~2 "}}),
              qs("Switched to a new branch 'old'."));
    EXPECT_EQ(git(root, {qs("rev-parse"), qs("HEAD")}), git(root, {qs("rev-parse"), qs("main~1")}));
    EXPECT_EQ(readFile(qs("orbit/README.md")), qs("hello\n"));
    // new.txt was committed on feature only, so the older start point doesn't have it.
    EXPECT_FALSE(QFile::exists(root + qs("/new.txt")));

    // Only checks that creating an existing branch fails with some text, not the wording. The
    // branch "old" stays the current one.
    EXPECT_FALSE(failure("git_branch", Json{{"action", "create"}, {"name", "feature"}}).isEmpty());
    EXPECT_EQ(failure("git_branch", Json{{"action", "switch"}, {"name", "nope"}}),
              qs("No local or remote branch named 'nope'."));
    EXPECT_EQ(answer("git_branch", Json{{"action", "switch"}, {"name", "main"}}), qs("Switched to branch 'main'."));
    EXPECT_EQ(readFile(qs("orbit/README.md")), qs("hello again\n"));
    // Switching to the branch already checked out is answered as a success.
    EXPECT_EQ(answer("git_branch", Json{{"action", "switch"}, {"name", "main"}}), qs("Already on 'main'."));
}

TEST_F(GitChangeTools, SwitchingBackBringsTheChangesLeftOnTheBranch)
{
    makeRootRepository();
    git(root, {qs("branch"), qs("other")});
    // Saves the changes in a stash entry whose message names main in square brackets, then leaves
    // main. The -u includes untracked files; without it draft.txt would stay in the working tree
    // and there would be nothing to bring back for it.
    const auto leaveChangesOnMain = [this] {
        git(root, {qs("stash"), qs("push"), qs("-q"), qs("-u"), qs("-m"), qs("Tarnwick: changes left on [main]")});
        git(root, {qs("checkout"), qs("-q"), qs("other")});
    };
    folder.writeFile(qs("orbit/README.md"), "left on main\n");
    folder.writeFile(qs("orbit/draft.txt"), "draft\n");
    leaveChangesOnMain();

    EXPECT_EQ(answer("git_branch", Json{{"action", "switch"}, {"name", "main"}}),
              qs("Switched to branch 'main'. Restored the uncommitted changes that were left on 'main'."));
    EXPECT_EQ(readFile(qs("orbit/README.md")), qs("left on main\n"));
    EXPECT_EQ(readFile(qs("orbit/draft.txt")), qs("draft\n"));
    // Restoring also removes the stash entry, so the same changes can't be applied a second time.
    EXPECT_EQ(git(root, {qs("stash"), qs("list")}), QString());

    // A file now in the way keeps the changes saved; the switch still stands.
    leaveChangesOnMain();
    // The restored changes were still uncommitted on main, so leaving again stashed the same two
    // files. This untracked draft.txt now has the name of one of them, and its text must not be
    // overwritten.
    folder.writeFile(qs("orbit/draft.txt"), "someone else's draft\n");
    // The call still counts as a success, because the switch itself worked; the answer tells what
    // was not restored.
    EXPECT_EQ(answer("git_branch", Json{{"action", "switch"}, {"name", "main"}}),
              qs("Switched to branch 'main'. The uncommitted changes left on 'main' could not be restored because "
                 "they conflict with files now in the working tree; they are still saved."));
    EXPECT_EQ(git(root, {qs("symbolic-ref"), qs("--short"), qs("HEAD")}), qs("main\n"));
    EXPECT_EQ(readFile(qs("orbit/draft.txt")), qs("someone else's draft\n"));
    // The stash entry must still be there. git itself puts "On main: " before the message given to
    // stash push.
    EXPECT_EQ(git(root, {qs("stash"), qs("list"), qs("--format=%gs")}),
              qs("On main: Tarnwick: changes left on [main]\n"));
}

TEST_F(GitChangeTools, BranchDeletesMergedBranchesAndUnmergedOnesOnlyWithForce)
{
    makeRootRepository();
    // done points at the same commit as main and so counts as merged, while wip gets a commit that
    // main doesn't have.
    git(root, {qs("branch"), qs("done")});
    git(root, {qs("checkout"), qs("-q"), qs("-b"), qs("wip")});
    folder.writeFile(qs("orbit/wip.txt"), "w\n");
    gittesting::commitAll(root, qs("Work in progress"));
    // git doesn't delete the branch that is checked out, so wip has to be left first.
    git(root, {qs("checkout"), qs("-q"), qs("main")});

    EXPECT_EQ(answer("git_branch", Json{{"action", "delete"}, {"name", " done "}}), qs("Deleted branch 'done'."));
    // The string "true" is not the boolean true, so force is not in effect and the unmerged branch
    // is kept. The refusal only has to mention the branch.
    const QString refusal = failure("git_branch", Json{{"action", "delete"}, {"name", "wip"}, {"force", "true"}});
    EXPECT_TRUE(refusal.contains(qs("wip"))) << qPrintable(refusal);
    // The format prints bare names without the mark of the current branch, in alphabetical order.
    EXPECT_EQ(git(root, {qs("branch"), qs("--list"), qs("--format=%(refname:short)")}), qs("main\nwip\n"));
    EXPECT_EQ(answer("git_branch", Json{{"action", "delete"}, {"name", "wip"}, {"force", true}}),
              qs("Deleted branch 'wip'."));
    EXPECT_EQ(git(root, {qs("branch"), qs("--list"), qs("--format=%(refname:short)")}), qs("main\n"));
}

TEST_F(GitChangeTools, RestoreReturnsTrackedFilesToHeadAndLeavesUntrackedOnes)
{
    makeRootRepository();
    folder.writeFile(qs("orbit/a.txt"), "a\n");
    folder.writeFile(qs("orbit/src/b.txt"), "b\n");
    folder.writeFile(qs("orbit/src/gone.txt"), "g\n");
    gittesting::commitAll(root, qs("Files"));
    // Sets up four states at once: an unstaged edit (a.txt), a staged edit (src/b.txt), a deletion
    // (src/gone.txt) and an untracked file.
    folder.writeFile(qs("orbit/a.txt"), "a changed\n");
    folder.writeFile(qs("orbit/src/b.txt"), "b changed\n");
    git(root, {qs("add"), qs("src/b.txt")});
    QFile::remove(root + qs("/src/gone.txt"));
    folder.writeFile(qs("orbit/untracked.txt"), "u\n");

    // An empty list is treated like a missing one, so it never means "everything". The last two
    // rows put a valid a.txt before the bad entry: the whole list has to be accepted before a file
    // is restored.
    const std::pair<Json, QString> refusals[] = {
        {Json::object(), qs("Missing required parameter: paths (use [\".\"] for every tracked file)")},
        {Json{{"paths", Json::array()}}, qs("Missing required parameter: paths (use [\".\"] for every tracked file)")},
        {Json{{"paths", Json::array({"a.txt", "/elsewhere/file"})}},
         qs("'/elsewhere/file' is outside the repository.")},
        {Json{{"paths", Json::array({"a.txt", 3})}}, qs("paths must be an array of strings.")},
    };
    for (const auto& [parameters, text] : refusals) {
        SCOPED_TRACE(parameters.dump());
        EXPECT_EQ(failure("git_restore", parameters), text);
    }
    // All four states are as they were, a.txt included.
    EXPECT_EQ(porcelainStatus(), qs(" M a.txt\nM  src/b.txt\n D src/gone.txt\n?? untracked.txt\n"));

    // The answer lists the paths without "./". A deleted file comes back, and src/b.txt keeps its
    // staged edit because it isn't named.
    EXPECT_EQ(answer("git_restore", Json{{"paths", Json::array({"./a.txt", "src/gone.txt"})}}),
              qs("Discarded uncommitted changes to a.txt, src/gone.txt; tracked files there now match HEAD. "
                 "Untracked files were left alone."));
    EXPECT_EQ(readFile(qs("orbit/a.txt")), qs("a\n"));
    EXPECT_EQ(readFile(qs("orbit/src/gone.txt")), qs("g\n"));
    EXPECT_EQ(porcelainStatus(), qs("M  src/b.txt\n?? untracked.txt\n"));

    // "." covers "src", so the answer speaks of every tracked file and doesn't list the paths.
    EXPECT_EQ(answer("git_restore", Json{{"paths", Json::array({"src", "."})}}),
              qs("Discarded uncommitted changes to every tracked file; tracked files there now match HEAD. "
                 "Untracked files were left alone."));
    EXPECT_EQ(readFile(qs("orbit/src/b.txt")), qs("b\n"));
    // src/b.txt is gone from the status altogether, so its edit was undone in the index as well as
    // in the working tree.
    EXPECT_EQ(porcelainStatus(), qs("?? untracked.txt\n"));
}

TEST_F(GitChangeTools, MergeFastForwardsOrWritesAMergeCommit)
{
    makeRootRepository();
    git(root, {qs("checkout"), qs("-q"), qs("-b"), qs("topic")});
    folder.writeFile(qs("orbit/topic.txt"), "t\n");
    gittesting::commitAll(root, qs("Topic"));
    git(root, {qs("checkout"), qs("-q"), qs("main")});

    // Both are read before the merge, because the fast-forward moves main to topic's commit.
    const QString before = shortSHA(qs("main"));
    const QString after = shortSHA(qs("topic"));
    EXPECT_EQ(answer("git_merge", Json{{"revision", " topic "}}),
              qs("Fast-forward ") + before + qs("..") + after + qs(" to topic\n") + gitsStat(before, after));
    EXPECT_EQ(readFile(qs("orbit/topic.txt")), qs("t\n"));
    // HEAD is topic's own commit: a fast-forward makes no new one.
    EXPECT_EQ(shortSHA(qs("HEAD")), after);
    // HEAD~1 is already part of the history, so nothing is merged, and the call still succeeds.
    EXPECT_EQ(answer("git_merge", Json{{"revision", "HEAD~1"}}), qs("Already up to date with HEAD~1."));

    // side and main each add a different file from here on. The histories diverge without a
    // conflict, so a merge commit is needed.
    git(root, {qs("checkout"), qs("-q"), qs("-b"), qs("side")});
    folder.writeFile(qs("orbit/side.txt"), "s\n");
    gittesting::commitAll(root, qs("Side"));
    git(root, {qs("checkout"), qs("-q"), qs("main")});
    folder.writeFile(qs("orbit/main.txt"), "m\n");
    gittesting::commitAll(root, qs("Main"));
    const QString merged = answer("git_merge", Json{{"revision", "side"}});
    // HEAD~1 follows the first parent, which is main before the merge, so the diffstat holds
    // side.txt and not main.txt.
    EXPECT_EQ(merged, qs("Merged side in ") + shortSHA(qs("HEAD")) + qs(" Merge branch 'side'\n")
                  + gitsStat(qs("HEAD~1"), qs("HEAD")));
    // The line holds the commit followed by its parents: three fields mean two parents.
    EXPECT_EQ(git(root, {qs("rev-list"), qs("--parents"), qs("-1"), qs("HEAD")}).split(u' ').size(), 3);
    EXPECT_EQ(readFile(qs("orbit/side.txt")), qs("s\n"));
    EXPECT_EQ(lastAuthor(), defaultAuthor());

    // An unborn branch comes into being at the revision.
    git(root, {qs("checkout"), qs("-q"), qs("--orphan"), qs("fresh")});
    // An orphan checkout keeps the index and files of the previous branch. They are removed so
    // that the merge starts from nothing and no file is in its way.
    git(root, {qs("rm"), qs("-rqf"), qs(".")});
    // Hashing empty input as a tree gives the ID of git's empty tree, which stands in for the
    // missing earlier commit in the diffstat.
    const QString emptyTree = git(root, {qs("hash-object"), qs("-t"), qs("tree"), qs("/dev/null")}).trimmed();
    EXPECT_EQ(answer("git_merge", Json{{"revision", "topic"}}),
              qs("Fast-forward (no commits)..") + after + qs(" to topic\n")
                  + gitsStat(emptyTree, qs("topic")));
    // The new branch points at topic's commit itself.
    EXPECT_EQ(shortSHA(qs("fresh")), after);
    EXPECT_EQ(readFile(qs("orbit/topic.txt")), qs("t\n"));

    // As with force, the string "true" doesn't count for abort, so the call needs a revision, and
    // a blank one counts as missing.
    EXPECT_EQ(failure("git_merge", Json{{"abort", "true"}, {"revision", "  "}}),
              qs("Missing required parameter: revision (or abort: true)"));
}

TEST_F(GitChangeTools, AConflictedMergeIsResolvedAndConcludedByCommit)
{
    divergeOnConflictingLines();
    // Stopping on conflicts is answered as a success, with what to do next. Only c.txt is listed,
    // because the file added by side merged without trouble.
    EXPECT_EQ(answer("git_merge", Json{{"revision", "side"}}),
              qs("Merging side stopped on conflicts in:\n  c.txt\n") + conflictAdvice);
    EXPECT_TRUE(readFile(qs("orbit/c.txt")).contains(qs("<<<<<<<")));
    EXPECT_TRUE(answer("git_status").contains(qs("Unfinished merge in progress.")));

    // Only the file is rewritten, without git add: the commit without paths stages the resolution
    // itself.
    folder.writeFile(qs("orbit/c.txt"), "main and side\n");
    const QString concluded = answer("git_commit", Json{{"message", "Merge side"}});
    EXPECT_EQ(concluded,
              qs("[main ") + shortSHA(qs("HEAD")) + qs("] Merge side\n") + gitsStat(qs("HEAD~1"), qs("HEAD")));
    // The second parent is side's commit, so the commit concluded the merge and is not an ordinary
    // commit that drops side's history.
    EXPECT_EQ(git(root, {qs("rev-parse"), qs("HEAD^2")}), git(root, {qs("rev-parse"), qs("side")}));
    EXPECT_EQ(porcelainStatus(), QString());
    EXPECT_EQ(readFile(qs("orbit/added-by-side.txt")), qs("new\n"));
}

TEST_F(GitChangeTools, AbortingAMergeKeepsAnUnrelatedUncommittedEdit)
{
    divergeOnConflictingLines();
    const QString head = git(root, {qs("rev-parse"), qs("HEAD")});
    // Neither branch changed notes.txt, so git lets the merge start in spite of this edit.
    folder.writeFile(qs("orbit/notes.txt"), "my own edit\n");
    EXPECT_EQ(answer("git_merge", Json{{"revision", "side"}}),
              qs("Merging side stopped on conflicts in:\n  c.txt\n") + conflictAdvice);

    // With abort set to true the revision is not looked at.
    EXPECT_EQ(answer("git_merge", Json{{"abort", true}, {"revision", "ignored"}}),
              qs("Merge aborted; tracked files are back at HEAD."));
    EXPECT_EQ(readFile(qs("orbit/c.txt")), qs("main\n"));
    EXPECT_FALSE(QFile::exists(root + qs("/added-by-side.txt")));
    // git keeps MERGE_HEAD for as long as a merge is unfinished, so its absence shows that the
    // merge has ended.
    EXPECT_FALSE(QFile::exists(root + qs("/.git/MERGE_HEAD")));
    EXPECT_EQ(git(root, {qs("rev-parse"), qs("HEAD")}), head);
    EXPECT_EQ(readFile(qs("orbit/notes.txt")), qs("my own edit\n"));
    // The edit made before the merge is the only change left, still unstaged.
    EXPECT_EQ(porcelainStatus(), qs(" M notes.txt\n"));

    EXPECT_FALSE(failure("git_merge", Json{{"abort", true}}).isEmpty()) << "no merge is left to abort";
    EXPECT_FALSE(failure("git_merge", Json{{"revision", "no-such-branch"}}).isEmpty());
}
