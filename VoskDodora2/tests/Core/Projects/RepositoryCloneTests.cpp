#include "Core/Repositories/GitFailureTexts.h"
#include "Core/Projects/RemoteRepository.h"
#include "Core/Projects/RepositoryClone.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "Git/GitError.h"
#include "Git/LibGit2Error.h"

#include "RunTask.h"
#include "Support/GitHostFixture.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace vosk::ProjectIntake;
using duzudevi::GitError;
using duzudevi::LibGit2Error;

namespace {

std::optional<RemoteRepository> repositoryAt(const QString& url, const QString& name)
{
    return RemoteRepository{QUrl(url), name};
}

// The clone's failure, or none when it succeeded.
std::exception_ptr cloneFailure(
    const RemoteRepository& remote, const QString& destination, bool intoProject = false, bool requestedByAgent = false)
{
    try {
        testsupport::runTask(performClone(remote, destination, intoProject, requestedByAgent));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <class Read> QString readFailure(std::exception_ptr failure, Read read)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return read(error);
    }
}

// A clone over HTTPS from the loopback git host, with analytics recorded.
class RepositoryCloneOverHttps : public vosk::testing::GitHostFixture {
protected:
    RemoteRepository remote(const QString& path) const
    {
        const std::optional<RemoteRepository> read = parseRemoteRepository(server->url(path).toString());
        EXPECT_TRUE(read.has_value()) << qPrintable(path);
        return read.value_or(RemoteRepository{});
    }

    vosk::tests::ScopedProjectsEnvironment environment;
    vosk::testing::ScopedRecordingAnalytics analytics;
};

} // namespace

TEST(ParseRemoteRepository, CompletesShortFormsAndNamesTheRepository)
{
    const struct {
        QString address;
        std::optional<RemoteRepository> expected;
    } cases[] = {
        {"owner/repo", repositoryAt("https://github.com/owner/repo", "repo")},
        {"owner/repo.git", repositoryAt("https://github.com/owner/repo.git", "repo")},
        {" \n\tcode.example.org/team/tool \n", repositoryAt("https://code.example.org/team/tool", "tool")},
        {"https://github.com/owner/repo/", repositoryAt("https://github.com/owner/repo/", "repo")},
        {"HTTPS://GitHub.com/owner/Repo.git", repositoryAt("https://github.com/owner/Repo.git", "Repo")},
        {"http://localhost:8080/team/tool.git", repositoryAt("http://localhost:8080/team/tool.git", "tool")},
        {"http://127.0.0.1/team/tool", repositoryAt("http://127.0.0.1/team/tool", "tool")},
        {"https://code.example.org/team/my%20tool", repositoryAt("https://code.example.org/team/my%20tool", "my tool")},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(parseRemoteRepository(address), expected) << qPrintable(address);
}

TEST(ParseRemoteRepository, RefusesWhatCannotBeClonedSafelyOverHttps)
{
    const QString refused[] = {
        "",
        " \n ",
        "repo",
        "github.com",
        "https://github.com",
        "https://github.com/",
        "https://github.com/.git",
        "ftp://files.example.org/team/tool",
        "git@github.com:owner/repo.git",
        "ssh://git@github.com/owner/repo.git",
        "https:///owner/repo",
        // Plain http reaches only this computer: on the way, a clone could be tampered with.
        "http://code.example.org/team/tool",
        // A sign-in in the address would be kept in the clone's configuration.
        "https://user:token@github.com/owner/repo",
        "https://token@github.com/owner/repo",
        "user@github.com/owner/repo",
    };
    for (const QString& address : refused)
        EXPECT_EQ(parseRemoteRepository(address), std::nullopt) << qPrintable(address);
}

TEST(GitFailureTexts, EachFailureHasItsTextAndReason)
{
    const struct {
        std::function<void()> fail;
        QString text;
        QString reason;
    } cases[] = {
        {[] { throw GitError::notARepository(); }, "Not a git repository: the project has no .git at its root.",
            "not_a_repository"},
        {[] { throw GitError::alreadyARepository(); }, "The project is already a git repository.", "already_exists"},
        {[] { throw GitError::noCommits(); }, "The repository has no commits yet.", "no_commits"},
        {[] { throw GitError::nothingToCommit(); }, "Nothing to commit: the selected files are identical to HEAD.",
            "nothing_to_commit"},
        {[] { throw GitError::signInRequired(); },
            "That repository needs sign-in. Sign in with GitHub, then try again.", "sign_in_required"},
        {[] { throw GitError::credentialsRejected(); },
            "GitHub turned down the sign-in for that repository. Sign in again, or check the account can access it.",
            "credentials_rejected"},
        {[] { throw GitError::refused("Merge Conflicts in 2 files."); }, "Merge Conflicts in 2 files.", "conflicts"},
        {[] { throw LibGit2Error(-16, "unexpected http status code: 401", "clone"); },
            "That repository needs sign-in, and only GitHub sign-in is supported.", "auth_required"},
        {[] { throw LibGit2Error(-16, "Authentication required but no callback set", "clone"); },
            "That repository needs sign-in, and only GitHub sign-in is supported.", "auth_required"},
        {[] { throw LibGit2Error(-1, "unexpected http status code: 404", "clone"); },
            "No repository was found at that URL.", "not_found"},
        {[] { throw LibGit2Error(-3, "Repository Not Found", "clone"); }, "No repository was found at that URL.",
            "not_found"},
        {[] { throw LibGit2Error(-1, "failed to resolve address for nowhere.invalid", "clone"); },
            "The repository could not be reached. Check the connection and try again.", "network"},
        {[] { throw LibGit2Error(-1, "Operation timed out", "clone"); },
            "The repository could not be reached. Check the connection and try again.", "network"},
        {[] { throw LibGit2Error(-1, "Object Missing From Pack", "clone"); }, "Clone failed: Object Missing From Pack",
            "libgit2"},
        {[] { throw duzudevi::CancelledError(); }, duzudevi::CancelledError().message(), "cancelled"},
        {[] { throw duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::idleTimeout); },
            duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::idleTimeout).message(), "network"},
        {[] { throw std::runtime_error("disk on fire"); }, "disk on fire", "other"},
    };
    for (const auto& [fail, text, reason] : cases) {
        try {
            fail();
        } catch (const std::exception& error) {
            EXPECT_EQ(userMessage(error), text);
            EXPECT_EQ(gitFailureReason(error), reason) << qPrintable(text);
        }
    }
}

TEST(GitFailureTexts, RefusalMessagesGiveTheFirstMatchingReason)
{
    const std::pair<QString, QString> cases[] = {
        {"merge conflict in readme.md; it already exists", "conflicts"},
        {"you have uncommitted changes", "uncommitted_changes"},
        {"untracked files would be overwritten", "uncommitted_changes"},
        {"the remote has new commits: pull first", "push_rejected"},
        {"github rejected the push", "push_rejected"},
        {"a branch named dev already exists", "already_exists"},
        {"'a..b' is not a valid branch name", "invalid_name"},
        {"a merge is in progress", "operation_in_progress"},
        {"the credentials were refused", "auth_required"},
        {"there is no local branch dev", "not_found"},
        {"there is no remote origin", "not_found"},
        {"the repository has no branch main", "not_found"},
        {"unknown revision head~9", "not_found"},
        {"that is not allowed here", "refused"},
    };
    for (const auto& [message, reason] : cases)
        EXPECT_EQ(messageFailureReason(message), reason) << qPrintable(message);
}

TEST_F(RepositoryCloneOverHttps, ACloneBringsTheRepositoryAndReportsItsStartAndSuccess)
{
    const QString destination = environment.temp.filePath("clones/tool");
    ASSERT_FALSE(cloneFailure(remote("/tool.git"), destination, true, true));

    QFile readme(destination + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), QByteArray("served over https\n"));

    const auto events = analytics.client().events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].name, "repository_clone_started");
    EXPECT_EQ(
        events[0].properties, (QVariantMap{{"host", "localhost"}, {"into_project", true}, {"requested_by", "agent"}}));
    EXPECT_EQ(events[1].name, "repository_clone_succeeded");
    EXPECT_EQ(events[1].properties.value("host"), "localhost");
    EXPECT_EQ(events[1].properties.value("requested_by"), "agent");
    EXPECT_GE(events[1].properties.value("latency_ms").toLongLong(), 0);
}

TEST_F(RepositoryCloneOverHttps, FailedClonesLeaveNoFolderAndAreReportedOnceWithTheirReason)
{
    server->answerWithStatus("/private.git", 401);
    server->answerWithStatus("/gone.git", 404);
    // Bound but not listening: connections to it are refused, and no other test's server can take it.
    QTcpSocket closedPort;
    ASSERT_TRUE(closedPort.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const QString unreachable = QStringLiteral("https://127.0.0.1:%1/team/tool.git").arg(closedPort.localPort());

    const struct {
        RemoteRepository remote;
        QString text;
        QString reason;
    } cases[] = {
        // The git layer signs in to GitHub alone and turns the host's question down itself.
        {remote("/private.git"),
            server->url("/private.git").toString()
                + " asked for credentials. Only GitHub, over HTTPS, can be signed in to.",
            "auth_required"},
        {remote("/gone.git"), "No repository was found at that URL.", "not_found"},
        {remote("/never-made.git"), "No repository was found at that URL.", "not_found"},
        {*parseRemoteRepository(unreachable),
            "The repository could not be reached. Check the connection and try again.", "network"},
    };
    for (const auto& [remote, text, reason] : cases) {
        const QString destination = environment.temp.filePath("clones/" + remote.name);
        const std::exception_ptr failure = cloneFailure(remote, destination);
        ASSERT_TRUE(failure) << qPrintable(remote.url.toString());
        EXPECT_EQ(readFailure(failure, userMessage), text) << qPrintable(remote.url.toString());
        EXPECT_FALSE(QFileInfo::exists(destination));

        const auto failed = analytics.client().events("repository_clone_failed");
        ASSERT_FALSE(failed.isEmpty());
        EXPECT_EQ(failed.back().properties.value("reason"), reason) << qPrintable(remote.url.toString());
        EXPECT_EQ(failed.back().properties.value("requested_by"), "user");
        EXPECT_EQ(failed.back().properties.value("into_project"), false);
        EXPECT_FALSE(failed.back().properties.value("error").toString().isEmpty());
        EXPECT_TRUE(failed.back().properties.contains("latency_ms"));
    }
    EXPECT_EQ(analytics.client().events("repository_clone_failed").size(), 4);
    EXPECT_EQ(analytics.client().events("repository_clone_started").size(), 4);
    EXPECT_TRUE(analytics.client().events("repository_clone_succeeded").isEmpty());
}

TEST_F(RepositoryCloneOverHttps, ACancelledCloneIsReportedAsCancelled)
{
    duzudevi::CancellationToken cancellation;
    cancellation.cancel();
    const QString destination = environment.temp.filePath("clones/tool");
    EXPECT_THROW(testsupport::runTask(performClone(remote("/tool.git"), destination, false, false, cancellation)),
        duzudevi::CancelledError);
    EXPECT_FALSE(QFileInfo::exists(destination));
    const auto failed = analytics.client().events("repository_clone_failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason"), "cancelled");
}
