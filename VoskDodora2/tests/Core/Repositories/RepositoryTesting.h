#pragma once

#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <memory>

namespace vosk::testing {

// A model's task that a test started and left running.
struct RunningModelTask {
    bool finished = false;
    std::exception_ptr error;
};

inline QCoro::Task<> recordModelTaskEnd(QCoro::Task<> task, std::shared_ptr<RunningModelTask> running)
{
    try {
        co_await std::move(task);
    } catch (...) {
        running->error = std::current_exception();
    }
    running->finished = true;
}

// Starts the task without waiting for it; its end is recorded.
inline std::shared_ptr<RunningModelTask> startModelTask(QCoro::Task<> task)
{
    auto running = std::make_shared<RunningModelTask>();
    recordModelTaskEnd(std::move(task), running);
    return running;
}

// Real repositories for the repository models' tests, made and checked with
// the git command line as a fixed author, in a configured library with its
// log captured and analytics recorded.
class RepositoryModelTest : public ::testing::Test {
protected:
    // The git command line in the folder; its standard output, trimmed.
    static QString git(const QString& folder, const QStringList& arguments)
    {
        const QStringList author{QStringLiteral("-c"), QStringLiteral("user.name=Test Person"), QStringLiteral("-c"),
                                 QStringLiteral("user.email=test@example.com")};
        return testsupport::gitOutput(QStringList{QStringLiteral("-C"), folder} + author + arguments).trimmed();
    }

    // A fresh repository on "main" without commits.
    QString emptyRepository(const QString& relativePath) const
    {
        const QString folder = environment.temp.makeFolder(relativePath);
        git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        return folder;
    }

    // A repository on "main" whose one commit adds README.md.
    QString repository(const QString& relativePath) const
    {
        const QString folder = emptyRepository(relativePath);
        commitFile(folder, QStringLiteral("README.md"), "hello\n", QStringLiteral("First"));
        return folder;
    }

    void writeFile(const QString& folder, const QString& file, const QByteArray& contents) const
    {
        environment.temp.writeFile(relativeToTemp(folder) + u'/' + file, contents);
    }

    QByteArray readFile(const QString& folder, const QString& file) const
    {
        return environment.temp.readFile(relativeToTemp(folder) + u'/' + file);
    }

    void commitFile(const QString& folder, const QString& file, const QByteArray& contents, const QString& message) const
    {
        writeFile(folder, file, contents);
        git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
        git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    // A bare repository cloned from the folder, added to it as "origin" and
    // tracked by its "main".
    QString bareRemote(const QString& folder, const QString& relativePath) const
    {
        const QString bare = environment.temp.filePath(relativePath);
        testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), folder, bare});
        git(folder, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});
        git(folder, {QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
        git(folder, {QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("--set-upstream-to=origin/main"),
                     QStringLiteral("main")});
        return bare;
    }

    QString relativeToTemp(const QString& folder) const { return folder.mid(environment.temp.path().size() + 1); }

    vosk::tests::ScopedProjectsEnvironment environment;
    ScopedRecordingAnalytics analytics;
};

} // namespace vosk::testing
