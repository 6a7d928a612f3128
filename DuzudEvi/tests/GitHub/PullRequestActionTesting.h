/*
 * Gives tests of the pull request actions a signed-in account, a running fake GitHub server and
 * helpers that drive an action's coroutine to its end. A test hands the action's task to one of
 * three runners, depending on whether it expects an answer, a GitHubToolError or a GitHubAPIError.
 * The preflight helper builds the callbacks an action uses to read pull requests and branches; its
 * API read goes through GitHubAPI. Requests that arrived at the server can then be looked up by
 * method and path.
 */
#pragma once

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "Git/GitManagerReads.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/JsonText.h"
#include "VidivToolManager/GitHubToolError.h"
#include "VidivToolManager/VidivToolManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pullrequesttesting {

using namespace duzudevi;
using namespace std::chrono_literals;

// The github_pr actions signed in as "ada" and pointed at a fake GitHub
// holding the repository octo/repo.
class PullRequestActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signIn->setToken(QStringLiteral("gho_test_token"));
        signIn->setAccountLogin(QStringLiteral("ada"));
    }

    static Json arguments(const char* json) { return Json::parse(json); }

    QString answerOf(QCoro::Task<QString> task) { return testsupport::runTask(std::move(task), 15s); }

    // The sentence of the GitHubToolError the action fails with.
    QString refusalOf(QCoro::Task<QString> task)
    {
        // Only GitHubToolError is caught, so an exception of another type leaves the helper and
        // fails the test. An answer is recorded by ADD_FAILURE, which does not stop the function,
        // so the empty string is returned after it.
        try {
            const QString answer = testsupport::runTask(std::move(task), 15s);
            ADD_FAILURE() << "the action answered: " << answer.toStdString();
        } catch (const GitHubToolError& refusal) {
            return refusal.description();
        }
        return QString();
    }

    // The GitHubAPIError the action passes on.
    std::optional<GitHubAPIError> apiFailureOf(QCoro::Task<QString> task)
    {
        // Works like refusalOf, but here a GitHubToolError is the type that escapes. An unexpected
        // answer records a failure and gives nullopt, so callers check the optional before reading
        // it.
        try {
            const QString answer = testsupport::runTask(std::move(task), 15s);
            ADD_FAILURE() << "the action answered: " << answer.toStdString();
        } catch (const GitHubAPIError& failure) {
            return failure;
        }
        return std::nullopt;
    }

    // The preflight's answers in their plainest form: a pull request read
    // without the issue check, the current branch without its refusals, the
    // head branch rule and the state word.
    static PullRequestPreflight preflight()
    {
        PullRequestPreflight answers;
        // The lambda captures nothing and takes its parameters by value, so the coroutine frame
        // owns what it still needs after it suspends. Number 7 gives a path ending in "/pulls/7".
        answers.fetchPullRequest = [](qint64 number, GitHubRepository repository,
                                      CancellationToken cancellation) -> QCoro::Task<Json> {
            const QString what = QStringLiteral("the pull request");
            const QString path = repository.apiPath(what) + QStringLiteral("/pulls/") + QString::number(number);
            QMap<QString, QString> noQuery;
            const GitHubAPI::Response answer = co_await GitHubAPI::request(
                QStringLiteral("GET"), path, std::move(noQuery), std::nullopt, what, repository.owner, std::move(cancellation));
            co_return GitHubAPI::jsonObject(answer.data);
        };
        answers.currentBranch = [](QString repository) -> QCoro::Task<std::pair<QString, GitStatus>> {
            GitStatus status = co_await GitManager::status(repository);
            // The name is copied before the status is moved into the pair; read afterwards it
            // could already be empty.
            const QString branch = status.head.name;
            co_return std::make_pair(branch, std::move(status));
        };
        answers.headBranchName = [](const QString& branch, const std::optional<QString>& upstream, const QString& remote) {
            // The slash is part of the prefix, so remote "origin" does not match "origin2/x".
            // Upstream "origin/feature/x" gives "feature/x"; with no upstream, or one on another
            // remote, the local branch name is used.
            const QString prefix = remote + u'/';
            return upstream && upstream->startsWith(prefix) ? upstream->mid(prefix.size()) : branch;
        };
        answers.pullRequestStateText = [](const Json& pullRequest) {
            // Merged is tested first because GitHub also reports a merged pull request as
            // "closed". A null merged_at does not count, since only a string is accepted.
            if (pullRequest.value("merged", false) || pullRequest.value("merged_at", Json()).is_string())
                return QStringLiteral("merged");
            if (pullRequest.value("state", Json()) == "closed")
                return QStringLiteral("closed");
            return pullRequest.value("draft", false) ? QStringLiteral("open (draft)") : QStringLiteral("open");
        };
        return answers;
    }

    QList<testsupport::HttpRequest> sent(const QByteArray& method, const QString& path) const
    {
        return server->requests(method, path);
    }

    const QString owner = QStringLiteral("octo");
    const QString name = QStringLiteral("repo");
    // Built from owner and name, so it has to stay declared after them.
    const PullRequestTarget target{GitHubRepository{owner, name}, QStringLiteral("origin")};
    testsupport::ScopedGitHubSignIn signIn;
    // Declared before api, which is constructed from it. Members are destroyed in reverse order,
    // so api goes while the server still exists.
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace pullrequesttesting
