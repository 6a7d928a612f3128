#pragma once

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/JsonText.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/VidivToolManager.h"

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

    QString answerOf(QCoro::Task<QString> task) { return testsupport::runTask(std::move(task)); }

    // The sentence of the GitHubToolError the action fails with.
    QString refusalOf(QCoro::Task<QString> task)
    {
        try {
            const QString answer = testsupport::runTask(std::move(task));
            ADD_FAILURE() << "the action answered: " << answer.toStdString();
        } catch (const GitHubToolError& refusal) {
            return refusal.description();
        }
        return QString();
    }

    // The GitHubAPIError the action passes on.
    std::optional<GitHubAPIError> apiFailureOf(QCoro::Task<QString> task)
    {
        try {
            const QString answer = testsupport::runTask(std::move(task));
            ADD_FAILURE() << "the action answered: " << answer.toStdString();
        } catch (const GitHubAPIError& failure) {
            return failure;
        }
        return std::nullopt;
    }

    // The tool's own preflight, as the github_pr dispatcher hands it to the
    // actions.
    static PullRequestPreflight preflight() { return VidivToolManager::pullRequestPreflight(); }

    QList<testsupport::HttpRequest> sent(const QByteArray& method, const QString& path) const
    {
        return server->requests(method, path);
    }

    const QString owner = QStringLiteral("octo");
    const QString name = QStringLiteral("repo");
    const PullRequestTarget target{GitHubRepository{owner, name}, QStringLiteral("origin")};
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace pullrequesttesting
