#pragma once

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// The agent's commands can swap any folder of a repository for a link at any
// moment, and libgit2 writes by path: a checkout, merge or commit would then
// write where the link leads. So every operation on a repository runs on a
// thread of its own whose writes the kernel confines (Landlock) to beneath
// the repository's folder as the app opened it; a write that a swapped-in
// link leads elsewhere is refused. Where the kernel has no Landlock, the
// operation runs on the calling thread as it is.
namespace duzudevi::RepositoryWriteConfinement {

// Whether this kernel confines writes; checked once.
bool isAvailable();

// Runs the work on a thread of its own where confine() takes effect, or on
// the calling thread where the kernel cannot confine; the work's result or
// exception passes through unchanged.
void runOnWorker(const std::function<void()>& work);

template<class Work>
std::invoke_result_t<Work&> run(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        runOnWorker([&work] { work(); });
    } else {
        std::optional<Result> result;
        runOnWorker([&work, &result] { result.emplace(work()); });
        return std::move(*result);
    }
}

// On a worker of run(), from now on lets the thread write only beneath the
// folder open at the descriptor (a repository's working folder, or the folder
// a new one goes into, as RepositoryPlace opened it) and beneath the other
// folders given (the chat's writable folders, which no command can swap).
// Elsewhere it does nothing.
void confineBeneath(int folder, const QStringList& alsoWritable = {});

// On a worker of run(), from now on lets the thread write nowhere: for
// reading a repository whose folders are not its own. Elsewhere it does
// nothing.
void forbidWrites();

} // namespace duzudevi::RepositoryWriteConfinement
