#include "Git/LibGit2Repository.h"

#include "Foundation/Paths.h"

#include <QFile>

#include <git2.h>
#include <memory>
#include <mutex>

namespace duzudevi::LibGit2Repository {

namespace {

struct RepositoryRelease {
    void operator()(git_repository* repository) const { git_repository_free(repository); }
};
using RepositoryPointer = std::unique_ptr<git_repository, RepositoryRelease>;

} // namespace

void startLibGit2()
{
    static std::once_flag started;
    std::call_once(started, [] { git_libgit2_init(); });
}

std::optional<QString> repositoryRoot(const QString& folder, const std::optional<QString>& ceiling)
{
    startLibGit2();

    const QByteArray start = QFile::encodeName(folder);
    const QByteArray ceilingList = ceiling ? QFile::encodeName(Paths::standardized(*ceiling)) : QByteArray();
    git_repository* opened = nullptr;
    // Flags 0: search the parents too, and stay on the folder's file system.
    const int result = git_repository_open_ext(&opened, start.constData(), 0,
                                               ceiling ? ceilingList.constData() : nullptr);
    const RepositoryPointer repository(opened);
    if (result != 0 || !repository || git_repository_is_bare(repository.get()))
        return std::nullopt;

    const char* workingFolder = git_repository_workdir(repository.get());
    if (workingFolder == nullptr)
        return std::nullopt;
    return Paths::standardized(QFile::decodeName(workingFolder));
}

} // namespace duzudevi::LibGit2Repository
