#pragma once

#include "Git/GitStatus.h"
#include "Git/LibGit2Handles.h"
#include "Git/RepositoryOwnFolders.h"
#include "Git/RepositoryWriteConfinement.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Synchronous operations on repositories through libgit2. Each runs entirely
// on the calling thread (withRepository's body on a thread of its own, which
// the caller waits for) and frees every libgit2 handle it took before it
// returns. They are not locked: the caller makes sure that no two operations
// work on one repository at the same time (GitManager runs them on the
// repository's own serial queue). Every failed libgit2 call becomes a
// LibGit2Error named after the call without "git_".
namespace duzudevi::LibGit2Repository {

// Starts libgit2 once per process, whichever thread comes first; every
// operation calls it before its first libgit2 call. libgit2 is never shut down.
void startLibGit2();

// The failure rule: a non-zero result throws LibGit2Error with libgit2's last
// error of this thread, so call it right after the call, before any other.
void check(int result, const char* operation);
// The same, and a call that returned 0 without the output it was asked for
// throws with code 0.
void check(int result, const void* output, const char* operation);

// Makes a handle through a libgit2 call that writes it into its first
// argument, and owns it from then on; a failed call, or one that gave no
// handle, throws as check does.
template<class Owner, class Call>
Owner takeHandle(const char* operation, Call call)
{
    typename Owner::pointer made = nullptr;
    const int result = call(&made);
    Owner owned(made);
    check(result, made, operation);
    return owned;
}

// Opens exactly the repository whose working (or git) folder is the folder,
// without searching its parents ("repository_open"), with the file tools'
// recorded temporaries (ToolWriteRecords) ignored.
RepositoryHandle openRepository(const QString& folder);

// What an operation may change in the repository it opens.
enum class WriteReach {
    // Only its git folder: references, objects, the index, its settings (a
    // fetch, a commit, a branch made or deleted, a remote added).
    gitFolder,
    // Its working folder too, which holds the git folder (a checkout, a
    // merge, a restore).
    workingFolder,
};

// The repository at the folder, opened and checked for changes but not yet
// confined: a repository reached through a link, or whose git settings name
// folders other than its own (RepositoryOwnFolders), throws that refusal.
struct CheckedRepository {
    RepositoryOwnFolders own;
    RepositoryHandle handle;
};
CheckedRepository openChecked(const QString& folder);

// On a worker of RepositoryWriteConfinement::run: opens the repository at
// the folder for changes (openChecked), its writes confined to the reach's
// own folder, before anything is written.
RepositoryHandle openForChanges(const QString& folder, WriteReach reach);

// The same for reading only: a repository whose folders are not its own is
// read as it stands, with no write allowed anywhere; its own may refresh
// what its git folder holds.
RepositoryHandle openForReading(const QString& folder);

// Runs the body with the repository opened for changes and frees the handle
// whatever the body does; the body's result or error passes through
// unchanged. It runs on a thread whose writes stay beneath the reach's own
// folder (RepositoryWriteConfinement), and the caller waits for it.
template<class Body>
std::invoke_result_t<Body&, git_repository*> withRepository(const QString& folder, WriteReach reach, Body body)
{
    return RepositoryWriteConfinement::run([&folder, reach, &body] {
        const RepositoryHandle repository = openForChanges(folder, reach);
        return body(repository.get());
    });
}

// The same, writing beneath the working folder.
template<class Body>
std::invoke_result_t<Body&, git_repository*> withRepository(const QString& folder, Body body)
{
    return withRepository(folder, WriteReach::workingFolder, std::move(body));
}

// The same for a body that only reads (openForReading).
template<class Body>
std::invoke_result_t<Body&, git_repository*> withRepositoryToRead(const QString& folder, Body body)
{
    return RepositoryWriteConfinement::run([&folder, &body] {
        const RepositoryHandle repository = openForReading(folder);
        return body(repository.get());
    });
}

// The working folder (standardized) of the repository found by searching
// from the folder upward, not above the ceiling folder when one is given and
// not into another file system. Nothing for a bare repository, no repository,
// or any failure.
std::optional<QString> repositoryRoot(const QString& folder, const std::optional<QString>& ceiling);

// Where HEAD points. An unborn HEAD names the branch HEAD refers to ("main"
// when HEAD itself cannot be read). Throws "repository_head".
GitStatus::Head headState(git_repository* repository);

// HEAD's commit; empty while HEAD has no commit. Throws "repository_head" or
// "commit_lookup".
CommitHandle headCommit(git_repository* repository);

// 40 lower-case hexadecimal digits.
QString objectIDText(const git_oid* id);
// objectIDText cut to git's 7-digit short form.
QString shortObjectIDText(const git_oid* id);

// The id of HEAD's commit of the repository at the folder, or nothing while
// HEAD has none.
std::optional<QString> headSHA(const QString& folder);

// Whether git ignores the path (relative to the working folder); a failing
// check answers false. A folder is tested with a trailing "/".
bool isIgnored(git_repository* repository, const QString& path, bool isFolder);

using IgnoreTest = std::function<bool(const QString& path, bool isFolder)>;

// Opens the repository and runs the body once with its ignore test, which
// must not be kept past the body.
template<class Body>
std::invoke_result_t<Body&, const IgnoreTest&> withIgnoreCheck(const QString& folder, Body body)
{
    return withRepositoryToRead(folder, [&body](git_repository* repository) {
        const IgnoreTest test = [repository](const QString& path, bool isFolder) {
            return isIgnored(repository, path, isFolder);
        };
        return body(test);
    });
}

// C copies of the strings, as libgit2 takes pathspecs and refspecs, alive as
// long as this object; an empty list gives a count of 0.
class CStringArray {
public:
    explicit CStringArray(const QStringList& strings);
    ~CStringArray();
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    git_strarray array() { return {m_strings.data(), m_strings.size()}; }

private:
    std::vector<char*> m_strings;
};

// Runs the body with C copies of the strings, freed when it ends.
template<class Body>
std::invoke_result_t<Body&, git_strarray> withCStringArray(const QStringList& strings, Body body)
{
    CStringArray copies(strings);
    return body(copies.array());
}

} // namespace duzudevi::LibGit2Repository
