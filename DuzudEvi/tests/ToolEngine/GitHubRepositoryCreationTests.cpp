#include "GitHubRepoToolTesting.h"

#include "Git/GitRemoteLimits.h"
#include "Json/JsonText.h"
#include "TemporaryFolder.h"
#include "ToolEngine/VidivToolManager.h"

#include <QDir>

using duzudevi::Json;
using duzudevi::VidivToolManager;
using gittesting::git;
using gittesting::qs;
using testsupport::runTask;

// github_repo create in a chat whose project "orbit" is a repository on main;
// the folder "shared", which the chat may also write, holds the bare
// repository "hub.git" that stands in for the one GitHub makes.
class GitHubRepositoryCreation : public githubrepotesting::GitHubRepoToolTest {
protected:
    GitHubRepositoryCreation()
    {
        root = gittesting::repositoryWithCommit(folder, qs("orbit"));
        shared = folder.makeFolder(qs("shared"));
        hub = shared + qs("/hub.git");
        testsupport::runGit({qs("init"), qs("-q"), qs("--bare"), qs("-b"), qs("main"), hub});
    }

    QCoro::Task<QString> create(Json arguments, QString repository)
    {
        return VidivToolManager::createGitHubRepository(std::move(arguments), std::move(repository),
                                                        duzudevi::GitRemoteLimits{{root, shared}, {}});
    }

    QString createdAnswer(const Json& arguments = Json::object()) { return runTask(create(arguments, root)); }

    // GitHub's answer to a creation: the repository with the hub as its clone address.
    void answerCreation(const QString& path, const Json& answer)
    {
        server->json("POST", path, duzudevi::JsonText::compact(answer), 201);
    }

    Json createdRepository(const std::string& fullName, bool isPrivate) const
    {
        return {{"full_name", fullName},
                {"private", isPrivate},
                {"html_url", "https://github.com/" + fullName},
                {"name", fullName.substr(fullName.find('/') + 1)},
                {"clone_url", (qs(" ") + hub + qs("\n")).toStdString()}};
    }

    QString remotesOf(const QString& repository) const { return git(repository, {qs("remote"), qs("-v")}); }

    testsupport::TemporaryFolder folder;
    QString root;
    QString shared;
    QString hub;
};

TEST_F(GitHubRepositoryCreation, MakesTheRepositoryAddsTheRemoteAndPushesTheCurrentBranch)
{
    git(root, {qs("branch"), qs("feature")});
    folder.writeFile(qs("orbit/notes.txt"), "not committed\n");
    answerCreation(qs("/user/repos"), createdRepository("octo/orbit", true));

    const QString answer = createdAnswer({{"description", " Orbit tools "}});

    EXPECT_EQ(answer, qs("Created octo/orbit on GitHub (private): https://github.com/octo/orbit\n"
                         "Added remote origin: ")
                          + hub
                          + qs("\nTo origin\n"
                               " * [new branch]  main -> main\n"
                               "Branch 'main' now tracks 'origin/main'.\n"
                               "Uncommitted changes were not pushed; they reach GitHub once committed and pushed.\n"
                               "Not on GitHub yet: the local branches feature; git_push sends one from that branch."));
    const auto posts = server->requests("POST", qs("/user/repos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].body, R"({"auto_init":false,"description":"Orbit tools","name":"orbit","private":true})");
    EXPECT_EQ(git(root, {qs("remote"), qs("get-url"), qs("origin")}).trimmed(), hub);
    EXPECT_EQ(git(hub, {qs("rev-parse"), qs("main")}), git(root, {qs("rev-parse"), qs("main")}));
    EXPECT_EQ(git(hub, {qs("branch"), qs("--list"), qs("--format=%(refname:short)")}).trimmed(), qs("main"));
    EXPECT_EQ(git(root, {qs("rev-parse"), qs("--abbrev-ref"), qs("main@{upstream}")}).trimmed(), qs("origin/main"));
}

TEST_F(GitHubRepositoryCreation, UnderAnOrganizationARenamedRepositoryWhosePushIsRejected)
{
    git(root, {qs("branch"), qs("feature")});
    // Someone else's commit already on the hub: the first push is refused.
    const QString other = gittesting::repositoryWithCommit(folder, qs("shared/other"));
    folder.writeFile(qs("shared/other/theirs.txt"), "theirs\n");
    gittesting::commitAll(other, qs("Theirs"));
    git(other, {qs("push"), qs("-q"), hub, qs("main")});
    Json answer = createdRepository("Acme-Labs/my-tools", false);
    answerCreation(qs("/orgs/Acme-Labs/repos"), answer);

    const QStringList lines =
        createdAnswer({{"owner", "@Acme-Labs"}, {"name", "my tools"}, {"visibility", "Public"}, {"remote", "github"}})
            .split(u'\n');

    ASSERT_EQ(lines.size(), 5) << qPrintable(lines.join(u'\n'));
    EXPECT_EQ(lines[0], qs("Created Acme-Labs/my-tools on GitHub (public): https://github.com/Acme-Labs/my-tools"));
    EXPECT_EQ(lines[1], qs("GitHub named it my-tools rather than my tools."));
    EXPECT_EQ(lines[2], qs("Added remote github: ") + hub);
    EXPECT_TRUE(lines[3].startsWith(qs("Pushing main failed: "))) << qPrintable(lines[3]);
    EXPECT_TRUE(lines[3].endsWith(qs(". git_push tries again."))) << qPrintable(lines[3]);
    EXPECT_FALSE(lines[3].contains(qs(".. git_push"))) << qPrintable(lines[3]);
    EXPECT_EQ(lines[4], qs("Not on GitHub yet: the local branches feature, main; git_push sends one from that branch."));
    const auto posts = server->requests("POST", qs("/orgs/Acme-Labs/repos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].body, R"({"auto_init":false,"name":"my tools","private":false})");
    EXPECT_NE(git(hub, {qs("rev-parse"), qs("main")}), git(root, {qs("rev-parse"), qs("main")}));
}

TEST_F(GitHubRepositoryCreation, WithoutCommitsNothingIsPushedAndGitHubsMissingFieldsAreFilledIn)
{
    const QString fresh = folder.makeFolder(qs("shared/fresh"));
    testsupport::runGit({qs("init"), qs("-q"), qs("-b"), qs("trunk"), fresh});
    folder.writeFile(qs("shared/fresh/draft.txt"), "draft\n");
    answerCreation(qs("/user/repos"), Json::object());

    // The owner is the login in other letters: the account's own repository.
    EXPECT_EQ(runTask(create({{"owner", "OCTO"}}, fresh)),
              qs("Created OCTO/fresh on GitHub (private): https://github.com/OCTO/fresh\n"
                 "Added remote origin: https://github.com/OCTO/fresh.git\n"
                 "Nothing was pushed: trunk has no commits yet. Once something is committed, git_push sends it.\n"
                 "Uncommitted changes were not pushed; they reach GitHub once committed and pushed."));
    EXPECT_EQ(server->requests("POST", qs("/user/repos")).size(), 1);
    EXPECT_EQ(git(fresh, {qs("remote"), qs("get-url"), qs("origin")}).trimmed(), qs("https://github.com/OCTO/fresh.git"));

    // A detached HEAD is not pushed either.
    git(root, {qs("checkout"), qs("-q"), qs("--detach")});
    answerCreation(qs("/user/repos"), createdRepository("octo/orbit", true));
    EXPECT_EQ(createdAnswer(),
              qs("Created octo/orbit on GitHub (private): https://github.com/octo/orbit\nAdded remote origin: ") + hub
                  + qs("\nNothing was pushed: HEAD is detached, not on a branch. Switch to a branch and push it with "
                       "git_push.\n"
                       "Not on GitHub yet: the local branches main; git_push sends one from that branch."));
}

TEST_F(GitHubRepositoryCreation, WhatCanBeCheckedHereIsRefusedBeforeGitHubIsAsked)
{
    const QString plain = folder.makeFolder(qs("plain"));
    const QString linked = folder.makeFolder(qs("linked"));
    folder.writeFile(qs("linked/.git"), ("gitdir: " + root + qs("/.git")).toUtf8());
    const QString bare = folder.makeFolder(qs("bare"));
    testsupport::runGit({qs("init"), qs("-q"), qs("--bare"), bare + qs("/.git")});
    const QString notOwn = qs(" has a .git that is not a working repository of its own: it is broken, bare, or "
                              "points to a repository somewhere else. Nothing was created on GitHub. Tell the user "
                              "rather than trying to repair it.");

    EXPECT_EQ(toolRefusal(create(Json::object(), plain)),
              qs("plain is not a git repository, so there is nothing to put on GitHub, and nothing was created. If "
                 "the user wants one, create it with git_init first."));
    EXPECT_EQ(toolRefusal(create(Json::object(), linked)), qs("linked") + notOwn);
    EXPECT_EQ(toolRefusal(create(Json::object(), bare)), qs("bare") + notOwn);
    EXPECT_EQ(toolRefusal(create({{"visibility", "internal"}}, root)), qs("visibility must be private or public."));
    EXPECT_EQ(toolRefusal(create({{"remote", "my remote"}}, root)),
              qs("'my remote' is not a valid remote name. Nothing was created on GitHub."));
    EXPECT_EQ(toolRefusal(create({{"owner", "acme_corp"}}, root)),
              qs("owner must be a GitHub account or organization name, such as octo. Nothing was created."));

    git(root, {qs("remote"), qs("add"), qs("origin"), qs("git@github.com:octo/orbit.git")});
    EXPECT_EQ(toolRefusal(create(Json::object(), root)),
              qs("orbit is already connected to GitHub: origin is octo/orbit (git@github.com:octo/orbit.git), and "
                 "git_push sends its commits there. Nothing was created. To put it in a new GitHub repository as "
                 "well, pass another name as remote."));
    git(root, {qs("remote"), qs("add"), qs("mirror"), qs("https://me:hunter2@example.com/orbit.git")});
    EXPECT_EQ(toolRefusal(create({{"remote", "mirror"}}, root)),
              qs("There is already a remote named 'mirror' (https://me:***@example.com/orbit.git). Nothing was "
                 "created on GitHub. Pass another name as remote, or change that remote with git_remote if the user "
                 "wants."));

    signIn->setToken(std::nullopt);
    const auto signedOut = apiFailure(create({{"remote", "github"}}, root));
    ASSERT_TRUE(signedOut);
    EXPECT_TRUE(signedOut->isSignedOut());
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(GitHubRepositoryCreation, GitHubsRefusalsSayWhatToDoAndNoRemoteIsAdded)
{
    server->json("POST", qs("/user/repos"),
                 R"({"message":"Repository creation failed.","errors":[{"resource":"Repository","code":"custom",)"
                 R"("field":"name","message":"name already exists on this account"}]})",
                 422);
    EXPECT_EQ(toolRefusal(create(Json::object(), root)),
              qs("octo already has a repository named orbit (https://github.com/octo/orbit), so nothing was created. "
                 "Ask the user for another name; or, if that repository is meant for this one, connect it with "
                 "git_remote add and push with git_push."));

    server->json("POST", qs("/orgs/acme/repos"), R"({"message":"Not Found"})", 404);
    EXPECT_EQ(toolRefusal(create({{"owner", "acme"}}, root)),
              qs("@octo cannot create a repository under acme: it is not an organization @octo belongs to. Nothing "
                 "was created. A new repository can go under @octo's own account or one of their organizations, "
                 "which github_repo owners lists."));

    server->json("POST", qs("/user/repos"), R"({"message":"Not Found"})", 404);
    const auto ownAccount = apiFailure(create(Json::object(), root));
    ASSERT_TRUE(ownAccount);
    EXPECT_EQ(ownAccount->status(), 404);
    EXPECT_EQ(remotesOf(root), QString());
}
