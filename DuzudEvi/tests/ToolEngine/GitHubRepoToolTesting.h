#pragma once

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "Git/GitTesting.h"
#include "RunTask.h"

#include "GitHub/GitHubAPIError.h"
#include "Json/Json.h"
#include "ToolEngine/GitHubToolError.h"

#include <gtest/gtest.h>

#include <functional>

namespace githubrepotesting {

// The github_repo actions signed in as "octo" against a fake GitHub.
class GitHubRepoToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signIn->setToken(QStringLiteral("gho_test_token"));
        signIn->setAccountLogin(QStringLiteral("octo"));
    }

    // The sentence of the GitHubToolError the action throws.
    QString toolRefusal(QCoro::Task<QString> action)
    {
        try {
            const QString answer = testsupport::runTask(std::move(action));
            ADD_FAILURE() << "the action answered " << answer.toStdString();
        } catch (const duzudevi::GitHubToolError& error) {
            return error.description();
        }
        return {};
    }

    // The GitHubAPIError the action lets through.
    std::optional<duzudevi::GitHubAPIError> apiFailure(QCoro::Task<QString> action)
    {
        try {
            const QString answer = testsupport::runTask(std::move(action));
            ADD_FAILURE() << "the action answered " << answer.toStdString();
        } catch (const duzudevi::GitHubAPIError& error) {
            return error;
        }
        return std::nullopt;
    }

    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace githubrepotesting
