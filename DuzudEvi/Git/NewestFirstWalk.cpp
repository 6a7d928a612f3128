/*
 * Walks history with a heap of commits that were reached but not yet handed out, and a set of the
 * ids already met. Taking a commit puts its parents on the heap, so the heap holds just the edge
 * of the walk.
 */
#include "Git/NewestFirstWalk.h"

#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"

#include <algorithm>
#include <utility>

namespace duzudevi::LibGit2Repository {

namespace {

QByteArray idKey(const git_oid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ);
}

// The queue gets a handle of its own, so the caller keeps ownership of the start commit.
CommitHandle copiedCommit(git_commit* commit)
{
    return takeHandle<CommitHandle>("commit_dup", [commit](git_commit** copy) { return git_commit_dup(copy, commit); });
}

} // namespace

NewestFirstWalk::NewestFirstWalk(git_repository* repository, git_commit* start)
    : m_repository(repository)
{
    m_reached.insert(idKey(*git_commit_id(start)));
    enqueue(copiedCommit(start));
}

CommitHandle NewestFirstWalk::next()
{
    if (m_queue.empty())
        return nullptr;
    std::pop_heap(m_queue.begin(), m_queue.end(), comesLater);
    CommitHandle commit = std::move(m_queue.back().commit);
    m_queue.pop_back();
    enqueueParents(commit.get());
    return commit;
}

// The standard heap keeps the greatest element in front, so "less" here means handed out later. Of
// times 50 and 70, 70 comes first; at equal times, reached 1 comes before reached 2.
bool NewestFirstWalk::comesLater(const Queued& left, const Queued& right)
{
    if (left.time != right.time)
        return left.time < right.time;
    return left.reached > right.reached;
}

void NewestFirstWalk::enqueue(CommitHandle commit)
{
    const git_time_t time = git_commit_time(commit.get());
    m_queue.push_back({time, m_reachedCount++, std::move(commit)});
    std::push_heap(m_queue.begin(), m_queue.end(), comesLater);
}

void NewestFirstWalk::enqueueParents(git_commit* commit)
{
    const unsigned int parentCount = git_commit_parentcount(commit);
    for (unsigned int index = 0; index < parentCount; ++index) {
        const git_oid* id = git_commit_parent_id(commit, index);
        if (id == nullptr || m_reached.contains(idKey(*id)))
            continue;
        // Marked before the parent is read, so a commit shared by two branches is queued once and
        // an absent one is not looked up again.
        m_reached.insert(idKey(*id));
        if (CommitHandle parent = presentParent(m_repository, commit, index))
            enqueue(std::move(parent));
    }
}

} // namespace duzudevi::LibGit2Repository
