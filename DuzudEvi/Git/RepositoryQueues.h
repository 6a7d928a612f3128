#pragma once

#include "Foundation/PooledSerialQueue.h"

#include <QCoroTask>
#include <QString>
#include <QThreadPool>

#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

namespace duzudevi {

// One serial queue per repository, so that two git operations on one
// repository never overlap while those of different repositories run side by
// side. A queue is made on first use and kept for the process's life; it
// holds a thread only while it has work.
class RepositoryQueues {
public:
    // The one registry; created on first use and never destroyed.
    static RepositoryQueues& shared();

    // The repository's queue, labelled "duzudevi.git." + the folder's name as
    // passed, and keyed by its standardized, link-resolved path. Any thread.
    PooledSerialQueue& queue(const QString& repository);

    // Runs the body (synchronous, no parameters) on the repository's queue
    // and resumes the caller on its own thread, which must run a Qt event
    // loop, with the body's value or error. The caller holds no thread while
    // it waits. There is no cancellation: the body always runs and its
    // outcome always reaches the caller. A body must not wait for another
    // operation on the same repository: it would wait for itself.
    template<class Body>
    QCoro::Task<std::invoke_result_t<Body&>> perform(QString repository, Body body)
    {
        QCoro::Task<std::invoke_result_t<Body&>> queued = queue(repository).run(std::move(body));
        co_return co_await std::move(queued);
    }

    bool hasQueue(const QString& repository) const;

    static QString repositoryKey(const QString& repository);
    static QString queueLabel(const QString& repository);

private:
    RepositoryQueues();

    mutable std::mutex m_mutex;
    std::map<QString, std::unique_ptr<PooledSerialQueue>> m_queues;
    // Git's own threads, so that a long transfer never holds a thread the
    // rest of the program shares.
    QThreadPool m_pool;
};

} // namespace duzudevi
