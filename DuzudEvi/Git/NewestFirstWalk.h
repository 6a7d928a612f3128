#pragma once

#include "Git/LibGit2Handles.h"

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <vector>

namespace duzudevi::LibGit2Repository {

// The commits reachable from a start commit, newest committer time first,
// as `git log` lists them: a commit is read only when its child is taken,
// so the first page of a long history costs a page of reads, not the whole
// history. Commits of the same time come in the order they were reached. A
// parent the repository does not hold (a shallow clone's boundary) ends that
// line of history.
class NewestFirstWalk {
public:
    NewestFirstWalk(git_repository* repository, git_commit* start);

    // The next commit; none once every reachable commit was taken.
    CommitHandle next();

private:
    struct Queued {
        git_time_t time = 0;
        // Reached order, breaking ties of time.
        std::uint64_t reached = 0;
        CommitHandle commit;
    };

    static bool comesLater(const Queued& left, const Queued& right);
    void enqueue(CommitHandle commit);
    void enqueueParents(git_commit* commit);

    git_repository* m_repository;
    // A heap by comesLater: its front is the newest.
    std::vector<Queued> m_queue;
    QSet<QByteArray> m_reached;
    std::uint64_t m_reachedCount = 0;
};

} // namespace duzudevi::LibGit2Repository
