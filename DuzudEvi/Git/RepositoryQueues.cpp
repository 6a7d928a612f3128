#include "Git/RepositoryQueues.h"

#include "Foundation/Paths.h"

namespace duzudevi {

namespace {

// Repositories at work at the same time; more wait for a thread.
constexpr int repositoryThreadLimit = 64;

} // namespace

RepositoryQueues::RepositoryQueues()
{
    m_pool.setMaxThreadCount(repositoryThreadLimit);
}

RepositoryQueues& RepositoryQueues::shared()
{
    // Never destroyed: queued bodies may still run while the program exits.
    static RepositoryQueues* const registry = new RepositoryQueues();
    return *registry;
}

PooledSerialQueue& RepositoryQueues::queue(const QString& repository)
{
    const QString key = repositoryKey(repository);
    std::scoped_lock lock(m_mutex);
    std::unique_ptr<PooledSerialQueue>& entry = m_queues[key];
    if (!entry)
        entry = std::make_unique<PooledSerialQueue>(queueLabel(repository), m_pool);
    return *entry;
}

bool RepositoryQueues::hasQueue(const QString& repository) const
{
    const QString key = repositoryKey(repository);
    std::scoped_lock lock(m_mutex);
    return m_queues.contains(key);
}

QString RepositoryQueues::repositoryKey(const QString& repository)
{
    return Paths::resolved(Paths::standardized(repository));
}

QString RepositoryQueues::queueLabel(const QString& repository)
{
    return QStringLiteral("duzudevi.git.") + Paths::lastComponent(Paths::standardized(repository));
}

} // namespace duzudevi
