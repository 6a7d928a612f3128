#include "Git/LibGit2RepositoryClone.h"

#include "Git/GitError.h"
#include "Git/LibGit2RemoteContext.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/RepositoryPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>

namespace duzudevi::LibGit2Repository {

namespace {

// What the clone's remote-creation callback needs, and the failure it could
// not throw through libgit2.
struct OriginCheck {
    const QStringList& writableFolders;
    std::exception_ptr failure;
};

// Makes "origin" as libgit2 would, then checks and readies its addresses the
// way every transfer does before libgit2 connects to it.
int createCheckedOrigin(git_remote** out, git_repository* repository, const char* name, const char* url,
                        void* payload)
{
    OriginCheck& originCheck = *static_cast<OriginCheck*>(payload);
    git_remote* made = nullptr;
    const int result = git_remote_create(&made, repository, name, url);
    RemoteHandle origin(made);
    if (result != 0)
        return result;
    try {
        useTransferAddresses(origin.get(), originCheck.writableFolders);
    } catch (...) {
        originCheck.failure = std::current_exception();
        return GIT_EUSER;
    }
    *out = origin.release();
    return 0;
}

// Makes the folder a new repository goes into, each missing folder below its
// project made through no link, and from then on lets the thread write only
// beneath it: libgit2 makes the repository by path, and a folder swapped for
// a link meanwhile would lead it elsewhere. Answers the folder's place.
QString confineToNewRepositoryFolder(const QString& folder)
{
    const std::optional<QString> place = RepositoryPlace::of(folder);
    const FileDescriptor made = place ? RepositoryPlace::makeFolder(folder) : FileDescriptor();
    if (!made.isValid()) {
        const bool throughLink = !place || errno == ELOOP || errno == EXDEV;
        const QString reason = throughLink ? QStringLiteral("the way to it goes through a symbolic link")
                                           : QString::fromLocal8Bit(std::strerror(errno));
        throw GitError::refused(QStringLiteral("No repository was made in '") + folder + QStringLiteral("': ") + reason
                                + u'.');
    }
    RepositoryWriteConfinement::confineBeneath({made.get()});
    return *place;
}

void cloneInto(const QString& url, const QString& destination, const GitRemoteAccess& access)
{
    git_clone_options options;
    check(git_clone_options_init(&options, GIT_CLONE_OPTIONS_VERSION), "clone_options_init");
    RemoteContext context(access);
    installRemoteCallbacks(options.fetch_opts.callbacks, context);
    OriginCheck originCheck{access.writableFolders, nullptr};
    options.remote_cb = createCheckedOrigin;
    options.remote_cb_payload = &originCheck;

    const ActiveTransfer transfer(context);
    git_repository* made = nullptr;
    const int result =
        git_clone(&made, url.toUtf8().constData(), QFile::encodeName(destination).constData(), &options);
    const RepositoryHandle cloned(made);
    if (originCheck.failure)
        std::rethrow_exception(originCheck.failure);
    if (result != 0)
        throwNetworkFailure(result, context, "clone");
}

} // namespace

void clone(const QString& url, const QString& destination, const GitRemoteAccess& access)
{
    startLibGit2();
    access.cancellation.throwIfCancelled();
    const bool existed = QFileInfo::exists(destination);
    try {
        RepositoryWriteConfinement::run([&url, &destination, &access] {
            const QString place = confineToNewRepositoryFolder(destination);
            cloneInto(url, place, access);
        });
    } catch (...) {
        // libgit2 empties what it filled; the folder made for it goes too.
        if (!existed)
            QDir().rmdir(destination);
        throw;
    }
}

void initialize(const QString& folder, bool bare)
{
    startLibGit2();
    git_repository_init_options options;
    check(git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION), "init_options_init");
    if (bare)
        options.flags |= GIT_REPOSITORY_INIT_BARE;
    options.initial_head = "main";
    const bool existed = QFileInfo::exists(folder);
    try {
        RepositoryWriteConfinement::run([&folder, &options] {
            const QString place = confineToNewRepositoryFolder(folder);
            takeHandle<RepositoryHandle>("repository_init", [&place, &options](git_repository** made) {
                return git_repository_init_ext(made, QFile::encodeName(place).constData(), &options);
            });
        });
    } catch (...) {
        // The folder made for it goes again, as it stands empty.
        if (!existed)
            QDir().rmdir(folder);
        throw;
    }
}

} // namespace duzudevi::LibGit2Repository
