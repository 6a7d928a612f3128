#pragma once

#include "Git/GitError.h"
#include "Git/GitHubCredentialsSource.h"
#include "Git/GitRemoteAccess.h"
#include "GitTesting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace gittesting {

// Stands in for the GitHub sign-in: a fixed token and account, and a record
// of every token reported as refused.
class FakeGitHubCredentials : public duzudevi::GitHubCredentialsSource {
public:
    std::optional<QString> storedToken;
    std::optional<duzudevi::CommitIdentity> signedInAccount;
    QStringList rejectedTokens;

    std::optional<QString> token() const override { return storedToken; }
    void reportRejectedToken(const QString& token) override { rejectedTokens << token; }
    std::optional<duzudevi::CommitIdentity> accountIdentity() const override { return signedInAccount; }
};

// The text of the GitError the body throws; fails the test when it throws none.
inline QString gitRefusal(const std::function<void()>& body)
{
    try {
        body();
    } catch (const duzudevi::GitError& error) {
        return error.message();
    }
    ADD_FAILURE() << "no GitError was thrown";
    return {};
}

// A bare repository at the relative path, its default branch "main".
inline QString bareRepository(const testsupport::TemporaryFolder& folder, const QString& relativePath)
{
    const QString bare = folder.makeFolder(relativePath);
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
                         QStringLiteral("main"), bare});
    return bare;
}

// Access for local remotes inside the test's folder, signed out.
inline duzudevi::GitRemoteAccess accessInside(const testsupport::TemporaryFolder& folder)
{
    duzudevi::GitRemoteAccess access;
    access.writableFolders = {folder.path()};
    return access;
}

inline QString revParse(const QString& repository, const QString& revision)
{
    return git(repository, {QStringLiteral("rev-parse"), revision}).trimmed();
}

} // namespace gittesting
