#include "Git/GitManagerCreation.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerFrame.h"
#include "Git/LibGit2Error.h"
#include "Git/LibGit2RepositoryClone.h"
#include "Git/RepositoryCreationClaim.h"
#include "Git/SignedInRemoteAccess.h"

#include <QFile>

#include <atomic>
#include <filesystem>
#include <memory>

namespace duzudevi::GitManager {

namespace {

// Holds a write claim on the folder while the body runs on its queue.
template<class Body>
QCoro::Task<void> onClaimedQueue(QString folder, Body body)
{
    auto queueStep = [folder, body = std::move(body)]() mutable {
        return RepositoryQueues::shared().perform(folder, std::move(body));
    };
    QCoro::Task<void> claimed =
        withProjectClaim(ProjectFileCoordinator::Access::write({folder}), folder, std::move(queueStep));
    co_await std::move(claimed);
}

void refuseTakenDestination(const QString& destination)
{
    // Anything at the path counts, a dangling link too.
    if (Paths::existsWithoutFollowing(destination))
        throw GitError::refused(u'\'' + destination
                                + QStringLiteral("' already exists. A clone goes into a new folder; choose a name "
                                                 "that is not taken."));
}

// A failure to remove is not reported: the clone's own error is what matters.
void removeFolder(const QString& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(folder).toStdString()), ignored);
}

void logCloneFailure(const QString& destination, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Git clone failed"),
                             failureFields(QStringLiteral("git_clone"), destination, error));
    }
}

} // namespace

QCoro::Task<void> clone(QString source, QString destination, GitRemoteLimits limits)
{
    // The body keeps the sign-in alive: the transfer may report a refused token to it.
    const SignedInRemoteAccess signedIn(std::move(limits));
    // Set on the queue once the destination was found free, so that only a
    // folder this clone made is removed.
    const auto destinationWasFree = std::make_shared<std::atomic<bool>>(false);

    auto body = [source, destination, signedIn, destinationWasFree] {
        refuseTakenDestination(destination);
        const RepositoryCreationClaim claim(destination);
        *destinationWasFree = true;
        LibGit2Repository::clone(source, destination, signedIn.access());
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<void> cloned = onClaimedQueue(destination, std::move(body));
        co_await std::move(cloned);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (*destinationWasFree)
        removeFolder(destination);
    logCloneFailure(destination, failure);
    std::rethrow_exception(failure);
}

QCoro::Task<void> initRepository(QString folder)
{
    auto body = [folder] {
        if (isRepository(folder))
            throw GitError::alreadyARepository();
        const RepositoryCreationClaim claim(folder);
        LibGit2Repository::initialize(folder, false);
    };
    QCoro::Task<void> initialized = onClaimedQueue(folder, std::move(body));
    co_await std::move(initialized);
}

LogFields failureFields(const QString& action, const QString& path, const std::exception& error)
{
    LogFields fields{
        {QStringLiteral("action"), action},
        {QStringLiteral("path"), path},
        {QStringLiteral("error"), UserFacingError::descriptionOf(error)},
    };
    if (const auto* libgit2 = dynamic_cast<const LibGit2Error*>(&error)) {
        fields.insert(QStringLiteral("libgit2_code"), qint32(libgit2->libgit2Code()));
        fields.insert(QStringLiteral("libgit2_operation"), libgit2->operation());
        fields.insert(QStringLiteral("libgit2_message"), libgit2->libgit2Message());
    }
    return fields;
}

} // namespace duzudevi::GitManager
