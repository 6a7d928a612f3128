/*
 * Opens repositories through libgit2, limits where the current thread may write, and turns failing
 * libgit2 calls into thrown errors. Opening for changes and opening for reading both end in the
 * same plain open; the first refuses a repository whose folders are not its own, the second only
 * narrows the confinement. Confinement is set after the handle exists and before the caller gets
 * it. The upward search for a root stands apart: it reports failure as nothing.
 */
#include "Git/LibGit2Repository.h"

#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/LibGit2Error.h"
#include "Storage/ToolWriteRecords.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace duzudevi::LibGit2Repository {

void startLibGit2()
{
    static std::once_flag started;
    // A thread that arrives while another is still initializing waits inside call_once, so nobody
    // returns before libgit2 is ready.
    std::call_once(started, [] { git_libgit2_init(); });
}

void check(int result, const char* operation)
{
    // Positive results throw too, so a call that answers yes with 1, such as git_branch_is_head,
    // must be compared by hand.
    if (result != 0)
        throw LibGit2Error::fromLastError(result, QString::fromLatin1(operation));
}

void check(int result, const void* output, const char* operation)
{
    check(result, operation);
    if (output == nullptr)
        throw LibGit2Error::fromLastError(0, QString::fromLatin1(operation));
}

namespace {

// What a write of the file tools is making, or a killed one left, is never
// the person's work: no status lists it, and no commit takes it, whatever the
// pathspec. Only the names the tools recorded, which are random: a person's
// own file that merely looks like one stays theirs to see and commit.
void ignoreRecordedTemporaries(git_repository* repository)
{
    // Names "a" and "b" become "a\nb\n", two ignore rules in one call. libgit2 keeps them in
    // memory for this handle, so each opening adds them anew.
    QByteArray rules;
    for (const QByteArray& name : ToolWriteRecords::presentNames())
        rules += name + '\n';
    if (!rules.isEmpty())
        check(git_ignore_add_rule(repository, rules.constData()), "ignore_add_rule");
}

} // namespace

RepositoryHandle openRepository(const QString& folder)
{
    startLibGit2();
    const QByteArray path = QFile::encodeName(folder);
    RepositoryHandle repository = takeHandle<RepositoryHandle>("repository_open", [&path](git_repository** opened) {
        return git_repository_open(opened, path.constData());
    });
    ignoreRecordedTemporaries(repository.get());
    return repository;
}

CheckedRepository openChecked(const QString& folder)
{
    RepositoryOwnFolders own = RepositoryOwnFolders::open(folder);
    if (!own.isOpen())
        throw own.refusal();
    RepositoryHandle repository = openRepository(own.place());
    // Where libgit2 ended up can only be compared once it has opened the repository, hence a
    // second test after isOpen.
    if (!own.areFoldersOf(repository.get()))
        throw own.refusal();
    return {std::move(own), std::move(repository)};
}

RepositoryHandle openForChanges(const QString& folder, WriteReach reach)
{
    CheckedRepository checked = openChecked(folder);
    const int reached = reach == WriteReach::gitFolder ? checked.own.gitFolder() : checked.own.workingFolder();
    // checked.own is destroyed on return, so the folder taken from it is used while it still
    // exists.
    RepositoryWriteConfinement::confineBeneath({reached});
    // A member of a local object is not moved implicitly on return.
    return std::move(checked.handle);
}

RepositoryHandle openForReading(const QString& folder)
{
    const RepositoryOwnFolders own = RepositoryOwnFolders::open(folder);
    RepositoryHandle repository = openRepository(own.isOpen() ? own.place() : folder);
    if (own.areFoldersOf(repository.get()))
        RepositoryWriteConfinement::confineReadBeneath({own.gitFolder()});
    else
        RepositoryWriteConfinement::confineReadBeneath({});
    return repository;
}

std::optional<QString> repositoryRoot(const QString& folder, const std::optional<QString>& ceiling)
{
    startLibGit2();

    const QByteArray start = QFile::encodeName(folder);
    // Named so that the bytes outlive the call that points into them.
    const QByteArray ceilingList = ceiling ? QFile::encodeName(Paths::standardized(*ceiling)) : QByteArray();
    git_repository* opened = nullptr;
    // Flags 0: search the parents too, and stay on the folder's file system.
    const int result = git_repository_open_ext(&opened, start.constData(), 0,
                                               ceiling ? ceilingList.constData() : nullptr);
    const RepositoryHandle repository(opened);
    if (result != 0 || !repository || git_repository_is_bare(repository.get()))
        return std::nullopt;

    // The string belongs to the handle, so it is converted before the handle is freed.
    const char* workingFolder = git_repository_workdir(repository.get());
    if (workingFolder == nullptr)
        return std::nullopt;
    return Paths::standardized(QFile::decodeName(workingFolder));
}

bool isIgnored(git_repository* repository, const QString& path, bool isFolder)
{
    // A rule such as "build/" matches folders only, so the folder "build" is tested as "build/".
    const QString tested = isFolder && !path.endsWith(u'/') ? path + u'/' : path;
    int ignored = 0;
    return git_ignore_path_is_ignored(&ignored, repository, tested.toUtf8().constData()) == 0 && ignored == 1;
}

CStringArray::CStringArray(const QStringList& strings)
{
    m_strings.reserve(size_t(strings.size()));
    // toUtf8 gives a temporary that dies with the statement, hence the strdup copy, which the
    // destructor must release with free.
    for (const QString& string : strings)
        m_strings.push_back(::strdup(string.toUtf8().constData()));
}

CStringArray::~CStringArray()
{
    for (char* copy : m_strings)
        std::free(copy);
}

} // namespace duzudevi::LibGit2Repository
