#include "Git/GitRemoteTesting.h"
#include "Git/ThreadedTcpServer.h"
#include "GitToolTesting.h"
#include "RunTask.h"

#include "GitHub/GitHubRepository.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::revParse;

namespace {

// The remote tools in a chat whose project "orbit" is a repository on main
// and which also uses the folder "shared", where its bare remote "hub.git"
// lives.
class GitRemoteTools : public gittesting::GitToolsTest {
protected:
    GitRemoteTools()
    {
        makeRootRepository();
        shared = folder.makeFolder(qs("shared"));
        hub = gittesting::bareRepository(folder, qs("shared/hub.git"));
        scope = AgentScope(root, {shared}, std::nullopt, false);
    }

    // The project's main on the hub, as the project's upstream.
    void publish()
    {
        git(root, {qs("remote"), qs("add"), qs("origin"), hub});
        git(root, {qs("push"), qs("-q"), qs("-u"), qs("origin"), qs("main")});
    }

    // Another clone of the hub, where someone else works.
    QString colleague()
    {
        const QString clone = shared + qs("/colleague");
        testsupport::runGit({qs("clone"), qs("-q"), hub, clone});
        return clone;
    }

    // A commit of a new file, made with the git command line.
    void commitFile(const QString& repository, const QString& name, const QByteArray& contents)
    {
        QFile file(repository + qs("/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        gittesting::commitAll(repository, name);
    }

    static QString shortSHAIn(const QString& repository, const QString& revision)
    {
        return revParse(repository, revision).left(7);
    }

    QString shared;
    QString hub;
};

} // namespace

TEST_F(GitRemoteTools, RemotesAreListedAddedPointedElsewhereAndRemoved)
{
    const QString host = GitHubRepository::webHost();
    EXPECT_EQ(answer("git_remote", Json{{"action", "list"}}),
              qs("No remotes. Add one with action add, e.g. name origin and an https://") + host
                  + qs("/owner/repo.git URL."));

    EXPECT_EQ(answer("git_remote", Json{{"action", "add"}, {"name", " origin "}, {"url", hub.toStdString()}}),
              qs("Added remote 'origin' at ") + hub + qs("."));
    const QString sshForm = qs("git@") + host + qs(":owner/Repo.git");
    EXPECT_EQ(answer("git_remote", Json{{"action", "add"}, {"name", "gh"}, {"url", (sshForm + qs("\n")).toStdString()}}),
              qs("Added remote 'gh' at ") + sshForm + qs("."));
    EXPECT_EQ(git(root, {qs("config"), qs("remote.gh.url")}).trimmed(), sshForm) << "stored as written";
    git(root, {qs("remote"), qs("set-url"), qs("--push"), qs("gh"), qs("https://") + host + qs("/owner/push.git")});
    EXPECT_EQ(answer("git_remote", Json{{"action", "list"}}),
              qs("gh  ") + sshForm + qs(" (push: https://") + host + qs("/owner/push.git)\norigin  ") + hub);

    const QString moved = qs("https://") + host + qs("/owner/moved.git");
    EXPECT_EQ(answer("git_remote", Json{{"action", "set_url"}, {"name", "origin"}, {"url", moved.toStdString()}}),
              qs("Remote 'origin' now points at ") + moved + qs("."));
    EXPECT_EQ(git(root, {qs("remote"), qs("get-url"), qs("origin")}).trimmed(), moved);

    EXPECT_EQ(answer("git_remote", Json{{"action", "remove"}, {"name", "gh"}}), qs("Removed remote 'gh'."));
    EXPECT_EQ(git(root, {qs("remote")}).trimmed(), qs("origin"));
}

TEST_F(GitRemoteTools, APasswordInARemoteAddressIsNeverShown)
{
    const QString address = qs("https://person:s3cret@example.com/team/app.git");
    const QString shown = qs("https://person:***@example.com/team/app.git");
    EXPECT_EQ(answer("git_remote", Json{{"action", "add"}, {"name", "origin"}, {"url", address.toStdString()}}),
              qs("Added remote 'origin' at ") + shown + qs("."));
    EXPECT_EQ(answer("git_remote", Json{{"action", "list"}}), qs("origin  ") + shown);
    EXPECT_EQ(failure("git_remote", Json{{"action", "set_url"}, {"name", "origin"}, {"url", "ftp://u:pw@h/x"}}),
              qs("'ftp://u:***@h/x' cannot be reached from here: only HTTPS remotes (and GitHub SSH URLs, used over "
                 "HTTPS) are supported."));
}

TEST_F(GitRemoteTools, ArgumentsAreCheckedBeforeAnythingChanges)
{
    const struct {
        Json parameters;
        const char* text;
    } cases[] = {
        {Json::object(), "Missing required parameter: action (list, add, remove or set_url)"},
        {Json{{"action", 3}}, "Missing required parameter: action (list, add, remove or set_url)"},
        {Json{{"action", "List"}}, "Unknown action 'List'. Use list, add, remove or set_url."},
        {Json{{"action", " list"}}, "Unknown action ' list'. Use list, add, remove or set_url."},
        {Json{{"action", "add"}}, "add needs a name."},
        {Json{{"action", "add"}, {"name", "origin"}}, "add needs a url."},
        {Json{{"action", "add"}, {"name", "  "}, {"url", "https://example.com/r.git"}}, "add needs a name."},
        {Json{{"action", "set_url"}, {"name", "origin"}, {"url", 7}}, "set_url needs a url."},
        {Json{{"action", "remove"}}, "remove needs a name."},
        {Json{{"action", "add"}, {"name", "origin"}, {"url", "  ftp://example.com/r.git "}},
         "'ftp://example.com/r.git' cannot be reached from here: only HTTPS remotes (and GitHub SSH URLs, used over "
         "HTTPS) are supported."},
        {Json{{"action", "add"}, {"name", "origin"}, {"url", "git@gitlab.example:owner/r.git"}},
         "'git@gitlab.example:owner/r.git' cannot be reached from here: only HTTPS remotes (and GitHub SSH URLs, "
         "used over HTTPS) are supported."},
        {Json{{"action", "add"}, {"name", "origin"}, {"url", "relative/hub.git"}},
         "'relative/hub.git' cannot be reached from here: only HTTPS remotes (and GitHub SSH URLs, used over HTTPS) "
         "are supported."},
    };
    for (const auto& refused : cases)
        EXPECT_EQ(failure("git_remote", refused.parameters), qs(refused.text)) << refused.parameters.dump();
    EXPECT_EQ(git(root, {qs("remote")}).trimmed(), QString());

    // Upper-case schemes are forms the tool knows.
    EXPECT_TRUE(run("git_remote", Json{{"action", "add"}, {"name", "up"}, {"url", "HTTPS://Example.com/r.git"}}).success);
}

TEST_F(GitRemoteTools, ALocalRemoteOutsideTheChatsFoldersIsRefused)
{
    testsupport::TemporaryFolder elsewhere;
    const QString outside = gittesting::bareRepository(elsewhere, qs("outside.git"));
    for (const char* action : {"add", "set_url"}) {
        git(root, {qs("remote"), qs("add"), qs("origin"), hub});
        const Json parameters{{"action", action},
                              {"name", std::string(action) == "add" ? "other" : "origin"},
                              {"url", (qs("file://") + outside).toStdString()}};
        const QString refusal = failure("git_remote", parameters);
        EXPECT_TRUE(refusal.contains(qs("outside the folders this chat may write"))) << qPrintable(refusal);
        EXPECT_EQ(git(root, {qs("remote"), qs("-v")}).count(outside), 0) << action;
        git(root, {qs("remote"), qs("remove"), qs("origin")});
    }

    // Set up behind the tools' back, the remote is still refused at the transfer.
    git(root, {qs("remote"), qs("add"), qs("origin"), outside});
    EXPECT_TRUE(failure("git_push").contains(qs("outside the folders this chat may write")));
    EXPECT_TRUE(failure("git_fetch").contains(qs("outside the folders this chat may write")));
    EXPECT_EQ(git(outside, {qs("branch"), qs("--list")}).trimmed(), QString()) << "nothing reached the folder outside";
}

TEST_F(GitRemoteTools, FetchReportsWhatMovedOnTheRemote)
{
    publish();
    const QString before = shortSHA(qs("origin/main"));
    const QString localMain = revParse(root, qs("main"));
    const QString other = colleague();
    commitFile(other, qs("news.txt"), "news\n");
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main:feature")});

    EXPECT_EQ(answer("git_fetch"), qs("From origin:\n"
                                      "  * [new branch]  origin/feature\n"
                                      "    ")
                                       + before + qs("..") + shortSHAIn(other, qs("HEAD")) + qs("  origin/main"));
    EXPECT_EQ(revParse(root, qs("origin/main")), revParse(other, qs("HEAD")));
    EXPECT_EQ(revParse(root, qs("main")), localMain) << "a fetch moves no local branch";

    EXPECT_EQ(answer("git_fetch", Json{{"remote", " origin "}}), qs("origin had nothing new."));

    // A repository set to prune hears of a branch deleted on the remote.
    git(root, {qs("config"), qs("remote.origin.prune"), qs("true")});
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("--delete"), qs("feature")});
    EXPECT_EQ(answer("git_fetch"), qs("From origin:\n  - [deleted]     origin/feature"));
    EXPECT_EQ(failure("git_fetch", Json{{"remote", "upstream"}}), qs("No remote named 'upstream'."));
}

TEST_F(GitRemoteTools, PushSendsTheCurrentBranchAndSetsItsUpstreamOnce)
{
    git(root, {qs("remote"), qs("add"), qs("origin"), hub});
    git(root, {qs("switch"), qs("-q"), qs("-c"), qs("feature")});
    commitFile(root, qs("feature.txt"), "one\n");

    EXPECT_EQ(answer("git_push"), qs("To origin\n"
                                     " * [new branch]  feature -> feature\n"
                                     "Branch 'feature' now tracks 'origin/feature'."));
    EXPECT_EQ(revParse(hub, qs("feature")), revParse(root, qs("HEAD")));
    EXPECT_EQ(git(root, {qs("rev-parse"), qs("--abbrev-ref"), qs("feature@{upstream}")}).trimmed(),
              qs("origin/feature"));

    const QString old = shortSHA(qs("HEAD"));
    commitFile(root, qs("feature.txt"), "two\n");
    EXPECT_EQ(answer("git_push"),
              qs("To origin\n   ") + old + qs("..") + shortSHA(qs("HEAD")) + qs("  feature -> feature"));
    EXPECT_EQ(revParse(hub, qs("feature")), revParse(root, qs("HEAD")));

    EXPECT_EQ(answer("git_push"),
              qs("Everything up-to-date: origin/feature is already at ") + shortSHA(qs("HEAD")) + qs("."));

    // A branch already on the remote, but without an upstream, gets one.
    git(root, {qs("switch"), qs("-q"), qs("-c"), qs("sent")});
    git(root, {qs("push"), qs("-q"), qs("origin"), qs("sent")});
    EXPECT_EQ(answer("git_push"), qs("Everything up-to-date: origin/sent is already at ") + shortSHA(qs("HEAD"))
                                      + qs(".\nBranch 'sent' now tracks 'origin/sent'."));
    git(root, {qs("switch"), qs("-q"), qs("feature")});

    // Under another name on the remote, chosen by the call.
    EXPECT_EQ(answer("git_push", Json{{"remote", "origin"}, {"remote_branch", " review "}}),
              qs("To origin\n * [new branch]  feature -> review"));
    EXPECT_EQ(revParse(hub, qs("review")), revParse(root, qs("HEAD")));
}

TEST_F(GitRemoteTools, APushThatWouldDropTheRemotesCommitsIsRefused)
{
    publish();
    const QString other = colleague();
    commitFile(other, qs("theirs.txt"), "theirs\n");
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    commitFile(root, qs("ours.txt"), "ours\n");

    EXPECT_EQ(failure("git_push"),
              qs("origin/main has commits this branch does not. Pull first; this tool never force-pushes."));
    EXPECT_EQ(revParse(hub, qs("main")), revParse(other, qs("HEAD")));
}

TEST_F(GitRemoteTools, CancellingAFetchStopsItsTransfer)
{
    gittesting::ThreadedTcpServer silent(gittesting::ThreadedTcpServer::staySilent);
    git(root, {qs("remote"), qs("add"), qs("origin"),
               qs("http://127.0.0.1:") + QString::number(silent.port()) + qs("/o/r.git")});
    const AgentTool fetch = gittesting::toolCall("git_fetch", Json::object());

    std::optional<std::vector<ToolExecutionResult>> results;
    ToolManagerProtocol::BatchCompletion completion = [&](ToolBatchOutcome outcome) {
        results = std::get<std::vector<ToolExecutionResult>>(std::move(outcome));
    };
    engine.executeTools({fetch}, scope, completion);
    ASSERT_TRUE(testsupport::waitUntil([&] { return silent.connectionCount() >= 1; })) << "the fetch reaches the server";
    engine.cancel({fetch});
    // Without the cancellation the transfer would wait two minutes for the
    // server, past the hang limit.
    ASSERT_TRUE(testsupport::waitUntil([&] { return results.has_value(); }));
    EXPECT_FALSE(results->at(0).success);
    EXPECT_EQ(results->at(0).message, qs("The request was cancelled."));
}

TEST_F(GitRemoteTools, PullFastForwardsThenIsUpToDate)
{
    publish();
    const QString before = shortSHA(qs("HEAD"));
    const QString other = colleague();
    commitFile(other, qs("news.txt"), "news\n");
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    const QString after = shortSHAIn(other, qs("HEAD"));

    const QString pulled = answer("git_pull");
    EXPECT_EQ(pulled, qs("From origin:\n    ") + before + qs("..") + after + qs("  origin/main\n")
                          + qs("Fast-forward ") + before + qs("..") + after + qs(" to origin/main\n")
                          + git(root, {qs("diff"), qs("--stat"), before, after}));
    EXPECT_EQ(revParse(root, qs("HEAD")), revParse(other, qs("HEAD")));
    EXPECT_EQ(folder.readFile(qs("orbit/news.txt")), QByteArray("news\n")) << "the working files moved too";

    EXPECT_EQ(answer("git_pull", Json{{"remote", "origin"}, {"branch", "main"}}),
              qs("origin had nothing new.\nAlready up to date with origin/main."));
}

TEST_F(GitRemoteTools, PullMergesDivergedWorkOrStopsOnConflicts)
{
    publish();
    const QString other = colleague();
    commitFile(other, qs("theirs.txt"), "theirs\n");
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    commitFile(root, qs("ours.txt"), "ours\n");
    const QString before = shortSHA(qs("origin/main"));

    const QString merged = answer("git_pull");
    const QString summary = git(root, {qs("log"), qs("-1"), qs("--format=%s")}).trimmed();
    EXPECT_EQ(merged, qs("From origin:\n    ") + before + qs("..") + shortSHAIn(other, qs("HEAD")) + qs("  origin/main\n")
                          + qs("Merged origin/main in ") + shortSHA(qs("HEAD")) + qs(" ") + summary + qs("\n")
                          + git(root, {qs("diff"), qs("--stat"), qs("HEAD^1"), qs("HEAD")}));
    EXPECT_EQ(git(root, {qs("rev-list"), qs("--parents"), qs("-1"), qs("HEAD")}).split(u' ').size(), 3);
    EXPECT_EQ(folder.readFile(qs("orbit/theirs.txt")), QByteArray("theirs\n"));

    commitFile(other, qs("README.md"), "theirs\n");
    git(other, {qs("pull"), qs("-q"), qs("--no-rebase"), qs("--no-edit")});
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    commitFile(root, qs("README.md"), "ours\n");
    const QString conflicted = answer("git_pull");
    EXPECT_TRUE(conflicted.endsWith(qs("\nMerging origin/main stopped on conflicts in:\n"
                                       "  README.md\n"
                                       "Resolve every <<<<<<< / ======= / >>>>>>> section in them with modify_file, "
                                       "then call git_commit without paths to conclude the merge, or git_merge with "
                                       "abort: true to go back.")))
        << qPrintable(conflicted);
    EXPECT_EQ(git(root, {qs("diff"), qs("--name-only"), qs("--diff-filter=U")}).trimmed(), qs("README.md"));
    EXPECT_TRUE(folder.readFile(qs("orbit/README.md")).contains("<<<<<<<"));
}
