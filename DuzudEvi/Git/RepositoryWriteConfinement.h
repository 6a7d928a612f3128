#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace duzudevi {
class GitError;
}

// The agent's commands can swap any folder of a repository for a link at any
// moment, and libgit2 writes by path: a checkout, merge or commit would then
// write where the link leads, and so would a link the agent left inside a
// ".git" it made itself. So every operation on a repository runs on a thread
// of its own whose writes the kernel confines (Landlock) to the folders the
// app opened for it by descriptor; a write that a link leads elsewhere is
// refused. Where the kernel cannot confine a thread, no git write runs.
namespace duzudevi::RepositoryWriteConfinement {

// Whether this kernel confines writes; checked once.
bool isAvailable();

// Runs the work on a thread of its own where confine() takes effect, or on
// the calling thread where the kernel cannot confine (where every confine
// call then refuses); the work's result or exception passes through unchanged.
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
// folders open at the descriptors (a repository's git folder, its working
// folder, the folder a new one goes into); an invalid descriptor adds
// nothing. Throws unconfinedRefusal() where the kernel cannot confine the
// thread, so that the write never runs unconfined.
void confineBeneath(std::initializer_list<int> folders);

// The same for an operation that only reads, whatever little it writes
// (a refreshed index); no folders let it write nowhere (a repository whose
// folders are not its own). A kernel without Landlock reads as it is; one
// that fails to confine refuses.
void confineReadBeneath(std::initializer_list<int> folders);

// Why a git write was not made: this kernel cannot confine it.
GitError unconfinedRefusal();

} // namespace duzudevi::RepositoryWriteConfinement
