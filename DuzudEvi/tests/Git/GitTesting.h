#pragma once

#include "Git/GitError.h"
#include "GitCommandLine.h"
#include "TemporaryFolder.h"
#include "QStringPrinting.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace gittesting {

// Test texts are plain literals.
inline QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// The git command line run in a repository, its standard output returned.
inline QString git(const QString& repository, const QStringList& arguments)
{
    return testsupport::gitOutput(QStringList{QStringLiteral("-C"), repository} + arguments);
}

// Commits as a fixed author, so that tests need no identity configured.
inline void commit(const QString& repository, const QStringList& arguments)
{
    git(repository, QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test Person"), QStringLiteral("-c"),
                                QStringLiteral("user.email=test@example.com"), QStringLiteral("commit"),
                                QStringLiteral("-q")}
                        + arguments);
}

// Stages everything and commits it.
inline void commitAll(const QString& repository, const QString& message)
{
    git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
    commit(repository, {QStringLiteral("--allow-empty"), QStringLiteral("-m"), message});
}

// A fresh repository on branch "main" with one committed file.
inline QString repositoryWithCommit(const testsupport::TemporaryFolder& folder, const QString& relativePath)
{
    const QString repository = folder.makeFolder(relativePath);
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main"),
                         repository});
    folder.writeFile(relativePath + QStringLiteral("/README.md"), "hello\n");
    commitAll(repository, QStringLiteral("First"));
    return repository;
}

// The text of the GitError refusal the call throws; a test failure when it
// throws nothing or something else.
template<class Call>
QString refusalOf(Call call)
{
    try {
        call();
    } catch (const duzudevi::GitError& error) {
        EXPECT_EQ(error.kind(), duzudevi::GitError::Kind::refused) << qPrintable(error.message());
        return error.message();
    }
    ADD_FAILURE() << "no GitError was thrown";
    return {};
}

} // namespace gittesting
