#pragma once

#include "Core/Repositories/RepositoryGit.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vosk::testing {

// One answer kept back until the test lets it go.
class HeldAnswer final : public QObject {
    Q_OBJECT

public:
    void release()
    {
        released = true;
        emit wasReleased();
    }

    bool released = false;

signals:
    void wasReleased();
};

// Stands behind the repository models: every call does its real work in the
// git layer, but the answers of a held call wait, each until the test
// releases it, so that a test can make answers arrive late or out of order.
// A call can also be made to fail in place of its answer. Calls are recorded by name
// ("branches", "status", "log", ...) with their counts and line limits.
class HeldRepositoryGit final : public RepositoryGit {
public:
    // From now on, answers of the call wait for release().
    void hold(const QString& call) { m_heldCalls.insert(call); }
    // Later answers go at once; those waiting still wait.
    void stopHolding(const QString& call) { m_heldCalls.remove(call); }
    // The answers of the call waiting now, in the order they were asked.
    qsizetype waitingCount(const QString& call) const { return waiting(call).size(); }
    // Lets the waiting answer at that position (0: the first asked) go.
    void release(const QString& call, qsizetype position = 0)
    {
        std::shared_ptr<HeldAnswer> answer = m_waiting[call].takeAt(position);
        answer->release();
    }
    void releaseAll(const QString& call)
    {
        while (waitingCount(call) > 0)
            release(call);
    }
    // The next call of that name throws the error in place of its answer.
    void failNext(const QString& call, std::exception_ptr error) { m_failures.insert(call, std::move(error)); }

    // Every call made, by name, in order.
    QStringList calls;
    // The maximum counts asked of log, in order.
    std::vector<qint64> logCounts;
    // The line limits fileChanges was given, in order.
    std::vector<std::pair<qint64, qint64>> lineLimits;

    QCoro::Task<std::vector<duzudevi::GitBranch>> branches(QString repository) override
    {
        return answer(QStringLiteral("branches"), RepositoryGit::branches(repository));
    }
    QCoro::Task<duzudevi::GitStatus> status(QString repository) override
    {
        return answer(QStringLiteral("status"), RepositoryGit::status(repository));
    }
    QCoro::Task<std::vector<duzudevi::GitRemote>> remotes(QString repository) override
    {
        return answer(QStringLiteral("remotes"), RepositoryGit::remotes(repository));
    }
    QCoro::Task<QString> switchBranch(QString repository, QString name) override
    {
        return answer(QStringLiteral("switchBranch"), RepositoryGit::switchBranch(repository, name));
    }
    QCoro::Task<duzudevi::GitFetchResult> fetch(QString repository, QString remote,
                                                duzudevi::GitRemoteLimits limits) override
    {
        return answer(QStringLiteral("fetch"), RepositoryGit::fetch(repository, remote, limits));
    }
    QCoro::Task<duzudevi::GitPullResult> pull(QString repository, std::optional<QString> remote,
                                              std::optional<QString> branch, duzudevi::GitRemoteLimits limits) override
    {
        return answer(QStringLiteral("pull"), RepositoryGit::pull(repository, remote, branch, limits));
    }
    QCoro::Task<duzudevi::GitLogResult> log(QString repository, std::optional<QString> revision,
                                            std::optional<QString> path, qint64 maxCount, qint64 scanLimit) override
    {
        logCounts.push_back(maxCount);
        return answer(QStringLiteral("log"), RepositoryGit::log(repository, revision, path, maxCount, scanLimit));
    }
    QCoro::Task<duzudevi::GitChangeSummary> workingChanges(QString repository) override
    {
        return answer(QStringLiteral("workingChanges"), RepositoryGit::workingChanges(repository));
    }
    QCoro::Task<duzudevi::GitWorkingChanges> fileChanges(QString repository, QStringList paths, qint64 perFileLineLimit,
                                                         qint64 totalLineLimit) override
    {
        lineLimits.emplace_back(perFileLineLimit, totalLineLimit);
        return answer(QStringLiteral("fileChanges"),
                      RepositoryGit::fileChanges(repository, paths, perFileLineLimit, totalLineLimit));
    }
    QCoro::Task<duzudevi::GitWorkingChanges> changedFiles(QString repository) override
    {
        return answer(QStringLiteral("changedFiles"), RepositoryGit::changedFiles(repository));
    }

private:
    const QList<std::shared_ptr<HeldAnswer>>& waiting(const QString& call) const
    {
        static const QList<std::shared_ptr<HeldAnswer>> none;
        const auto found = m_waiting.constFind(call);
        return found == m_waiting.cend() ? none : *found;
    }

    template<class Value>
    QCoro::Task<Value> answer(QString call, QCoro::Task<Value> work)
    {
        calls.append(call);
        if (std::exception_ptr failure = m_failures.take(call)) {
            // The work has already started: let it end before failing in its place.
            try {
                co_await std::move(work);
            } catch (...) {
            }
            std::rethrow_exception(failure);
        }
        std::optional<Value> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await std::move(work));
        } catch (...) {
            error = std::current_exception();
        }
        if (m_heldCalls.contains(call)) {
            auto held = std::make_shared<HeldAnswer>();
            m_waiting[call].append(held);
            co_await qCoro(held.get(), &HeldAnswer::wasReleased);
        }
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*value);
    }

    QSet<QString> m_heldCalls;
    QHash<QString, QList<std::shared_ptr<HeldAnswer>>> m_waiting;
    QHash<QString, std::exception_ptr> m_failures;
};

} // namespace vosk::testing
