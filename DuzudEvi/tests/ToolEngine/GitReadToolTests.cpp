/*
 * Runs the status, diff, log and show tools against throwaway repositories and compares the text
 * they return with fixed strings or with what the git command line prints for the same state.
 * Tests build their history through the command line, so the expected side does not depend on the
 * code under test. Files written under "orbit/" land in root, the project folder the tools work
 * in. Two tests skip the repositories: one feeds the status layout hand-made values, the other
 * calls the tool entry with a tool that has nothing to do with git.
 */
#include "GitToolTesting.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QUrl>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;

namespace {

const QString notARepositoryText = QStringLiteral("Not a git repository: the project has no .git at its root.");

// Adds to the shared fixture what these tests need for exact text: commits at a known time, and
// git's own diff as the expected value.
class GitReadTools : public gittesting::GitToolsTest {
protected:
    // Everything staged and committed at a fixed moment in the date's own zone.
    void commitAllAt(const QString& repository, const QString& message, const QByteArray& isoDate)
    {
        // Git stores two dates in a commit and takes the current time for whichever is not given,
        // so both are set. The variables hold until the function returns, which covers the commit
        // below and leaves later commits on the real clock.
        const testsupport::ScopedEnvironmentVariable committed("GIT_COMMITTER_DATE", isoDate);
        const testsupport::ScopedEnvironmentVariable authored("GIT_AUTHOR_DATE", isoDate);
        gittesting::commitAll(repository, message);
    }

    // git's own diffstat and patch for the arguments, as the tools join them.
    QString gitsDiff(const QStringList& arguments) const
    {
        // The stat output already ends in a newline, so the extra one leaves an empty line between
        // it and the patch. Both runs get the same arguments and thus describe the same change.
        return git(root, QStringList{qs("diff"), qs("--stat")} + arguments) + qs("\n")
            + git(root, QStringList{qs("diff")} + arguments);
    }
};

} // namespace

TEST_F(GitReadTools, StatusReadsLikeTheGitCommandLine)
{
    // Cloning gives main an upstream to be compared with. The guide is committed in the origin so
    // that editing it in the clone later counts as a change to a tracked file.
    const QString origin = gittesting::repositoryWithCommit(folder, qs("origin"));
    folder.writeFile(qs("origin/docs/guide.md"), "Guide\n");
    gittesting::commitAll(origin, qs("Guide"));
    // The clone has to come before anything is written under orbit, because git refuses to clone
    // into a folder that is not empty.
    testsupport::runGit({qs("clone"), qs("-q"), origin, root});
    folder.writeFile(qs("orbit/one.txt"), "1\n");
    // This commit and the next exist in the clone alone, which makes main 2 ahead and 0 behind.
    gittesting::commitAll(root, qs("One"));
    folder.writeFile(qs("orbit/two.txt"), "2\n");
    gittesting::commitAll(root, qs("Two"));
    folder.writeFile(qs("orbit/docs/guide.md"), "Guide, longer\n");

    EXPECT_EQ(answer("git_status"), qs("On branch main\n"
                                       "Your branch is ahead of 'origin/main' by 2 commits.\n"
                                       "\n"
                                       "Changes not staged for commit:\n"
                                       "  modified: docs/guide.md"));

    // git mv updates the index as well, so the rename is staged without an add. The guide's edit
    // from above stays unstaged, and together with scratch this fills the three sections at once.
    git(root, {qs("mv"), qs("one.txt"), qs("uno.txt")});
    folder.writeFile(qs("orbit/notes/new.txt"), "new\n");
    git(root, {qs("add"), qs("notes/new.txt")});
    // Nothing in scratch is tracked, so its two files are expected as the single entry "scratch/",
    // as git shows such a folder.
    folder.writeFile(qs("orbit/scratch/a.txt"), "a\n");
    folder.writeFile(qs("orbit/scratch/b.txt"), "b\n");
    EXPECT_EQ(answer("git_status"), qs("On branch main\n"
                                       "Your branch is ahead of 'origin/main' by 2 commits.\n"
                                       "\n"
                                       "Changes to be committed:\n"
                                       "  new file: notes/new.txt\n"
                                       "  renamed: one.txt -> uno.txt\n"
                                       "\n"
                                       "Changes not staged for commit:\n"
                                       "  modified: docs/guide.md\n"
                                       "\n"
                                       "Untracked files:\n"
                                       "  scratch/"));

    gittesting::commitAll(root, qs("Everything"));
    // A detached HEAD has no branch and therefore no upstream, so the tracking line must vanish
    // along with the branch name.
    git(root, {qs("checkout"), qs("-q"), qs("--detach"), qs("HEAD")});
    EXPECT_EQ(answer("git_status"),
              qs("HEAD detached at ") + shortSHA(qs("HEAD")) + qs("\nNothing to commit, working tree clean."));
}

TEST_F(GitReadTools, StatusOfAnEmptyRepositorySaysItHasNoCommits)
{
    // After init HEAD names main, though no commit exists. Status and log treat that as an
    // ordinary answer, while show fails because it has no commit to present. Passing -b keeps the
    // branch name independent of the machine's git configuration.
    git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
    EXPECT_EQ(answer("git_status"), qs("On branch main\nNo commits yet\nNothing to commit, working tree clean."));
    EXPECT_EQ(answer("git_log"), qs("No commits yet."));
    EXPECT_EQ(failure("git_show"), qs("The repository has no commits yet."));
}

TEST_F(GitReadTools, StatusLayoutCountsCommitsAndCapsLongSections)
{
    // The first number counts commits found here, the second those on the upstream. The values
    // cover both singular and plural: {1, 3} must give "1 commit here and 3 commits there".
    const std::pair<std::pair<qint64, qint64>, QString> rows[] = {
        {{1, 3}, qs("Your branch and 'origin/main' have diverged: 1 commit here and 3 commits there.")},
        {{1, 0}, qs("Your branch is ahead of 'origin/main' by 1 commit.")},
        {{0, 2}, qs("Your branch is behind 'origin/main' by 2 commits, and can be fast-forwarded.")},
        {{0, 0}, qs("Your branch is up to date with 'origin/main' as of the last fetch.")},
    };
    for (const auto& [counts, expected] : rows)
        EXPECT_EQ(VidivToolManager::trackingLine(qs("origin/main"), counts.first, counts.second), expected);

    // The layout is checked on a status filled in by hand, which makes a merge, a conflict and 250
    // untracked files possible without a repository.
    GitStatus status;
    status.head = GitStatus::Head::branch(qs("main"));
    status.unfinishedOperation = qs("merge");
    status.conflicted = {qs("a.txt")};
    // Padding to three digits keeps the names in numeric order even when sorted as text, so the
    // entry at index 199 is file199.txt either way.
    for (int index = 0; index < 250; ++index)
        status.untracked.append(qs("file%1.txt").arg(index, 3, 10, QLatin1Char('0')));
    const QStringList lines = VidivToolManager::gitStatusText(status).split(u'\n');
    // One branch line, two for the merge, three for the conflicts (blank, heading, a.txt), two to
    // open the untracked section, 200 files and the closing count: 209 lines.
    ASSERT_EQ(lines.size(), 1 + 2 + 3 + 2 + 200 + 1);
    EXPECT_EQ(lines.mid(0, 8), (QStringList{qs("On branch main"), qs("Unfinished merge in progress."),
                                            qs("Resolve the conflicts, then git_commit without paths to conclude the "
                                               "merge, or git_merge with abort: true to go back."),
                                            qs(""), qs("Unmerged paths:"), qs("  a.txt"), qs(""),
                                            qs("Untracked files:")}));
    EXPECT_EQ(lines[8], qs("  file000.txt"));
    EXPECT_EQ(lines[207], qs("  file199.txt"));
    EXPECT_EQ(lines.last(), qs("  ... and 50 more"));

    // The advice on concluding or going back belongs to a merge. For a rebase the blank line
    // before the next section follows at once, even with a conflict still listed.
    status.unfinishedOperation = qs("rebase");
    EXPECT_EQ(VidivToolManager::gitStatusText(status).split(u'\n').mid(1, 2),
              (QStringList{qs("Unfinished rebase in progress."), qs("")}));
}

TEST_F(GitReadTools, StatusWithoutARepositoryArgumentCoversEveryRepositoryReached)
{
    gittesting::repositoryWithCommit(folder, qs("orbit/app"));
    gittesting::repositoryWithCommit(folder, qs("orbit/web"));
    // An untracked file in one of the two makes their blocks differ, so a status placed under the
    // wrong heading would be noticed.
    folder.writeFile(qs("orbit/web/notes.txt"), "n\n");
    const QString appStatus = qs("On branch main\nNothing to commit, working tree clean.");
    const QString webStatus = qs("On branch main\n\nUntracked files:\n  notes.txt");

    EXPECT_EQ(answer("git_status"), qs("Repository app:\n") + appStatus + qs("\n\nRepository web:\n") + webStatus);
    // The path is accepted with its leading "./" and trailing slash, and a repository asked for by
    // name is answered without the "Repository web:" heading.
    EXPECT_EQ(answer("git_status", Json{{"repository", "./web/"}}), webStatus);
    // The other tools need the repository named.
    EXPECT_EQ(failure("git_log"),
              qs("The project's folder holds separate git repositories (app, web), so pass repository with the one "
                 "to use, by its path from the project root."));

    // A repository that cannot be read gets its failure as its block, and the rest still shows.
    folder.makeFolder(qs("orbit/broken/.git"));
    // An empty .git folder is enough to be listed as a repository but cannot be opened as one. The
    // call as a whole still counts as a success.
    const ToolExecutionResult withBroken = run("git_status", Json::object());
    EXPECT_TRUE(withBroken.success);
    const QString brokenBlock = qs("\n\nRepository broken:\nlibgit2 ");
    // The message is compared from both ends because the wording after "libgit2 " comes from the
    // library. This also fixes the order: broken stands between app and web.
    EXPECT_TRUE(withBroken.message.startsWith(qs("Repository app:\n") + appStatus + brokenBlock))
        << qPrintable(withBroken.message);
    EXPECT_TRUE(withBroken.message.endsWith(qs("\n\nRepository web:\n") + webStatus)) << qPrintable(withBroken.message);
}

TEST_F(GitReadTools, AProjectFolderThatIsNoRepositoryGivesTheGitLayersText)
{
    folder.writeFile(qs("orbit/notes.txt"), "n\n");
    for (const char* tool : {"git_status", "git_diff", "git_log", "git_show"}) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(failure(tool), notARepositoryText);
    }
    // A repository in a used folder is not chosen in its place.
    gittesting::repositoryWithCommit(folder, qs("shared"));
    const ToolExecutionResult withUsedFolder =
        runIn(AgentScope(root, {folder.path() + qs("/shared")}, std::nullopt, false), "git_status", Json::object());
    EXPECT_FALSE(withUsedFolder.success);
    EXPECT_EQ(withUsedFolder.message, notARepositoryText);

    // The tools that change a repository need one too; only git_init makes one.
    EXPECT_EQ(failure("git_commit", Json{{"message", "x"}}), notARepositoryText);
}

TEST_F(GitReadTools, TheEntryRefusesAToolThatIsNotAGitTool)
{
    // Comparing the whole result checks the tool's name, the failure flag and the text together: a
    // wrong tool type has to come back as an ordinary failed result.
    const ToolExecutionResult result =
        testsupport::runTask(VidivToolManager::runGitTool(ToolType::readFile, Json::object(), AgentScope(root)));
    EXPECT_EQ(result, ToolExecutionResult::text(qs("read_file"), false, qs("read_file is not a git tool.")));
}

TEST_F(GitReadTools, DiffShowsUnstagedStagedOrAgainstABaseLimitedToPaths)
{
    // Three commits are needed so that HEAD~2 below names a state from before src existed.
    makeRootRepository();
    folder.writeFile(qs("orbit/src/a.txt"), "a\n");
    gittesting::commitAll(root, qs("Second"));
    folder.writeFile(qs("orbit/src/b.txt"), "b\n");
    gittesting::commitAll(root, qs("Third"));

    // With a clean tree, each of the three modes has its own sentence in place of an empty diff.
    // The spaces around HEAD show that base is trimmed.
    EXPECT_EQ(answer("git_diff"), qs("No unstaged changes. Staged changes need staged: true, and untracked files "
                                     "are listed by git_status."));
    EXPECT_EQ(answer("git_diff", Json{{"staged", true}}), qs("Nothing is staged."));
    EXPECT_EQ(answer("git_diff", Json{{"base", " HEAD "}}), qs("No differences between the working tree and HEAD."));

    // One change lies inside src and one outside, so a path limit that was ignored would show up
    // as an extra file.
    folder.writeFile(qs("orbit/README.md"), "hello there\n");
    folder.writeFile(qs("orbit/src/a.txt"), "a\nmore a\n");
    EXPECT_EQ(answer("git_diff"), gitsDiff({}));
    // Paths are normalised before use: "./src//" becomes src. The next call passes a plain string
    // instead of an array, and its ".." is resolved within the repository.
    EXPECT_EQ(answer("git_diff", Json{{"paths", Json::array({"./src//"})}}), gitsDiff({qs("--"), qs("src")}));
    EXPECT_EQ(answer("git_diff", Json{{"paths", "src/../README.md"}}), gitsDiff({qs("--"), qs("README.md")}));
    // Only the boolean true stages: the text "true" is the default diff.
    EXPECT_EQ(answer("git_diff", Json{{"staged", "true"}}), gitsDiff({}));

    git(root, {qs("add"), qs("src/a.txt")});
    EXPECT_EQ(answer("git_diff", Json{{"staged", true}}), gitsDiff({qs("--cached")}));
    // A base is compared with the working tree, so this covers the two later commits as well as
    // the uncommitted line in src/a.txt.
    EXPECT_EQ(answer("git_diff", Json{{"base", "HEAD~2"}, {"paths", Json::array({"src"})}}),
              gitsDiff({qs("HEAD~2"), qs("--"), qs("src")}));

    // The paths are invalid here too, which pins the order of the checks: the clash of staged and
    // base is reported first.
    EXPECT_EQ(failure("git_diff", Json{{"staged", true}, {"base", "HEAD"}, {"paths", Json::array({1})}}),
              qs("Pass either staged or base, not both."));
    EXPECT_EQ(failure("git_diff", Json{{"paths", Json::array({1})}}), qs("paths must be an array of strings."));
    // This path would lead back to a file in root, yet it is refused because it climbs above the
    // root on the way. The message quotes the path as it was passed.
    EXPECT_EQ(failure("git_diff", Json{{"paths", "../orbit/README.md"}}),
              qs("'../orbit/README.md' is outside the repository."));
    EXPECT_EQ(failure("git_diff", Json{{"paths", "/elsewhere/file"}}),
              qs("'/elsewhere/file' is outside the repository."));
}

TEST_F(GitReadTools, LogListsCommitsNewestFirstWithinItsCount)
{
    git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
    // Late in the evening west of UTC: already the next day in UTC.
    const QByteArray dates[] = {"2024-05-01T10:00:00+02:00", "2024-05-02T23:30:00-05:00", "2024-05-04T09:00:00+00:00",
                                "2024-05-05T09:00:00+00:00", "2024-05-06T09:00:00+00:00", "2024-05-07T09:00:00+00:00"};
    // Days are expected in each commit's own offset. The second commit, 23:30 at -05:00, is 04:30
    // on 3 May in UTC, so a conversion would print 2024-05-03, a day missing from this list.
    const QString days[] = {qs("2024-05-01"), qs("2024-05-02"), qs("2024-05-04"),
                            qs("2024-05-05"), qs("2024-05-06"), qs("2024-05-07")};
    for (int index = 0; index < 6; ++index) {
        // Commits 1, 3 and 5 change src/a.txt, and 2, 4 and 6 change b.txt, which gives the path
        // filter below something to leave out.
        if (index % 2 == 0)
            folder.writeFile(qs("orbit/src/a.txt"), QByteArray::number(index));
        else
            folder.writeFile(qs("orbit/b.txt"), QByteArray::number(index));
        commitAllAt(root, qs("Commit %1").arg(index + 1), dates[index]);
    }
    QStringList lines;
    // The list is built newest first, so lines[n] describes HEAD~n: index 5 gives lines[0],
    // "Commit 6", and index 0 gives lines[5], "Commit 1".
    for (int index = 5; index >= 0; --index)
        lines.append(shortSHA(qs("HEAD~%1").arg(5 - index)) + qs(" ") + days[index] + qs(" Test Person  Commit ")
                     + QString::number(index + 1));
    const QString showingFirst = qs("... showing the first %1; raise max_count or pass revision to see older commits.");

    EXPECT_EQ(answer("git_log"), lines.join(u'\n'));
    EXPECT_EQ(answer("git_log", Json{{"max_count", 2}}), (lines.mid(0, 2) << showingFirst.arg(2)).join(u'\n'));
    // A count of zero is raised to one, so the newest commit is shown rather than nothing.
    EXPECT_EQ(answer("git_log", Json{{"max_count", 0}}), (lines.mid(0, 1) << showingFirst.arg(1)).join(u'\n'));
    // Text is no count: the default 20 is used.
    EXPECT_EQ(answer("git_log", Json{{"max_count", "5"}}), lines.join(u'\n'));
    EXPECT_EQ(answer("git_log", Json{{"max_count", 500}}), lines.join(u'\n'));
    // Exactly max_count commits: the line shows though nothing older exists.
    EXPECT_EQ(answer("git_log", Json{{"max_count", 6}}), (QStringList(lines) << showingFirst.arg(6)).join(u'\n'));

    // HEAD~4 is Commit 2, which leaves lines[4] and lines[5].
    EXPECT_EQ(answer("git_log", Json{{"revision", "HEAD~4"}}), lines.mid(4).join(u'\n'));
    // The odd positions hold commits 5, 3 and 1, the ones that wrote src/a.txt.
    EXPECT_EQ(answer("git_log", Json{{"path", "./src/a.txt"}}),
              QStringList({lines[1], lines[3], lines[5]}).join(u'\n'));
    // An absolute path inside the root is accepted as well. The count applies to the matching
    // commits, and the newest one to change b.txt is Commit 6, lines[0].
    EXPECT_EQ(answer("git_log", Json{{"path", root + qs("/b.txt")}, {"max_count", 1}}),
              (QStringList{lines[0]} << showingFirst.arg(1)).join(u'\n'));
    EXPECT_EQ(answer("git_log", Json{{"path", "."}}), lines.join(u'\n'));
    // A path that no commit touched is an answer, not a failure, unlike a path outside the
    // repository or an unknown revision.
    EXPECT_EQ(answer("git_log", Json{{"path", "missing.txt"}}), qs("No commits changed missing.txt."));
    EXPECT_EQ(failure("git_log", Json{{"path", "../x"}}), qs("'../x' is outside the repository."));
    EXPECT_FALSE(failure("git_log", Json{{"revision", "no-such-branch"}}).isEmpty());
}

TEST_F(GitReadTools, AShallowCloneEndsItsHistoryWhereItsCommitsEnd)
{
    const QString origin = gittesting::repositoryWithCommit(folder, qs("origin"));
    const QByteArray dates[] = {"2024-05-02T09:00:00+00:00", "2024-05-03T09:00:00+00:00", "2024-05-04T09:00:00+00:00"};
    // Together with the first commit the origin now has four. Commit 2 adds notes-0.txt, Commit 3
    // notes-1.txt and Commit 4 notes-2.txt.
    for (int index = 0; index < 3; ++index) {
        folder.writeFile(qs("origin/notes-%1.txt").arg(index), QByteArray::number(index));
        commitAllAt(origin, qs("Commit %1").arg(index + 2), dates[index]);
    }
    // The origin is given as a file URL because git ignores --depth when it clones from a plain
    // local path. Depth 2 keeps Commit 4 and Commit 3.
    testsupport::runGit({qs("clone"), qs("-q"), qs("--depth"), qs("2"), QUrl::fromLocalFile(origin).toString(), root});
    // Stops the test if the clone came out complete, since the boundary expected below would then
    // not exist.
    ASSERT_EQ(git(root, {qs("rev-parse"), qs("--is-shallow-repository")}).trimmed(), qs("true"));
    const QString newest = shortSHA(qs("HEAD")) + qs(" 2024-05-04 Test Person  Commit 4");
    const QString boundary = shortSHA(qs("HEAD~1")) + qs(" 2024-05-03 Test Person  Commit 3");

    EXPECT_EQ(answer("git_log"), newest + qs("\n") + boundary);
    // The boundary commit stands as a root, as git has it: every file it holds is new there.
    EXPECT_EQ(git(root, {qs("log"), qs("--format=%h"), qs("--"), qs("README.md")}).trimmed(), shortSHA(qs("HEAD~1")));
    // README.md was really added in the first commit, which the clone lacks, so its history is
    // attributed to Commit 3.
    EXPECT_EQ(answer("git_log", Json{{"path", "README.md"}}), boundary);
    // Shown against an empty tree, the boundary commit must list the README and both notes files
    // it holds, not just notes-1.txt, which it added in the origin.
    const QString shown = answer("git_show", Json{{"revision", "HEAD~1"}});
    for (const char* file : {"README.md", "notes-0.txt", "notes-1.txt"})
        EXPECT_TRUE(shown.contains(qs("+++ b/") + qs(file))) << file << "\n" << qPrintable(shown);
}

TEST_F(GitReadTools, ShowDatesACommitAtItsOwnOffset)
{
    makeRootRepository();
    // One file is modified and one is new, so the patch compared below contains both kinds of
    // change.
    folder.writeFile(qs("orbit/README.md"), "hello there\n");
    folder.writeFile(qs("orbit/src/a.txt"), "a\n");
    commitAllAt(root, qs("Greet at length\n\nWhy it matters.\nSecond line."), "2024-05-01T15:04:05+02:00");
    const QString sha = git(root, {qs("rev-parse"), qs("HEAD")}).trimmed();

    // The time stays 15:04:05 with +0200 and is not turned into 13:04:05 UTC. Message lines are
    // indented by four spaces, the empty one included, so its trailing spaces are part of the
    // expected text.
    const QString expected = qs("commit ") + sha
        + qs("\nAuthor: Test Person <test@example.com>\n"
             "Date:   2024-05-01 15:04:05 +0200\n\n"
             "    Greet at length\n"
             "    \n"
             "    Why it matters.\n"
             "    Second line.\n\n")
        + gitsDiff({qs("HEAD~1"), qs("HEAD")});
    EXPECT_EQ(answer("git_show"), expected);
    // Spaces around the revision are trimmed, so the padded hash must give the identical text.
    EXPECT_EQ(answer("git_show", Json{{"revision", " " + sha.toStdString() + " "}}), expected);
    EXPECT_FALSE(failure("git_show", Json{{"revision", "no-such-branch"}}).isEmpty());
}

TEST_F(GitReadTools, ShowOfAnEmptyRootCommitAndOfAMerge)
{
    git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
    // No file was written before this commit, so there is nothing to list and the closing note
    // replaces stat and patch. The offset is negative with a half hour, which tests that sign and
    // minutes both survive as -0530.
    commitAllAt(root, qs("Start"), "2024-01-02T03:04:05-05:30");
    const QString sha = git(root, {qs("rev-parse"), qs("HEAD")}).trimmed();
    EXPECT_EQ(answer("git_show"), qs("commit ") + sha
                                      + qs("\nAuthor: Test Person <test@example.com>\n"
                                           "Date:   2024-01-02 03:04:05 -0530\n\n"
                                           "    Start\n\n"
                                           "(no file changes)"));

    // Both branches receive a commit of their own, so the merge has two parents that really
    // differ.
    git(root, {qs("checkout"), qs("-q"), qs("-b"), qs("side")});
    folder.writeFile(qs("orbit/side.txt"), "s\n");
    gittesting::commitAll(root, qs("Side"));
    git(root, {qs("checkout"), qs("-q"), qs("main")});
    folder.writeFile(qs("orbit/main.txt"), "m\n");
    gittesting::commitAll(root, qs("Main"));
    // The merge creates a commit itself, outside the commitAll helper, so the identity is passed
    // for this one command.
    git(root, {qs("-c"), qs("user.name=Test Person"), qs("-c"), qs("user.email=test@example.com"), qs("merge"),
               qs("-q"), qs("--no-ff"), qs("-m"), qs("Merge side"), qs("side")});
    // The merge is dated by the real clock, so just the fixed lines near the top are compared. The
    // size check keeps the indexing below within bounds.
    const QStringList lines = answer("git_show").split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], qs("Merge commit: the patch is against the first parent."));
    EXPECT_EQ(lines[2], qs("Author: Test Person <test@example.com>"));
}
