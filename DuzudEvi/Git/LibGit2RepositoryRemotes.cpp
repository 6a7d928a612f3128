/*
 * Lists, adds and removes configured remotes, each call working on a repository it opens itself.
 * Listing gets the names from libgit2 and then looks every one up for its addresses. The two
 * changing calls test the name first, so that an expected problem becomes a readable refusal, and
 * leave the remaining failures to libgit2's result codes.
 */
#include "Git/LibGit2RepositoryRemotes.h"

#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/LocalRemoteCheck.h"

#include <algorithm>

namespace duzudevi::LibGit2Repository {

namespace {

// Owns the name array that libgit2 allocates. Copying is disabled because two owners would free
// the same strings.
class OwnedRemoteNames {
public:
    OwnedRemoteNames() = default;
    ~OwnedRemoteNames() { git_strarray_dispose(&m_names); }
    OwnedRemoteNames(const OwnedRemoteNames&) = delete;
    OwnedRemoteNames& operator=(const OwnedRemoteNames&) = delete;

    git_strarray* get() { return &m_names; }

private:
    // Starts empty so that disposing of it is harmless even when git_remote_list fails and fills
    // nothing in.
    git_strarray m_names = {nullptr, 0};
};

// A missing fetch address becomes an empty string, but a missing push address stays absent, so
// callers can tell that none is configured. The texts are copied, since libgit2's pointers last
// only as long as the remote's handle.
GitRemote configuredRemote(git_repository* repository, const char* name)
{
    git_remote* found = nullptr;
    const int result = git_remote_lookup(&found, repository, name);
    const RemoteHandle remote(found);
    check(result, remote.get(), "remote_lookup");

    const char* url = git_remote_url(remote.get());
    const char* pushURL = git_remote_pushurl(remote.get());
    return {QString::fromUtf8(name), url != nullptr ? QString::fromUtf8(url) : QString(),
            pushURL != nullptr ? std::optional(QString::fromUtf8(pushURL)) : std::nullopt};
}

} // namespace

bool isValidRemoteName(const QString& name)
{
    // The check needs no repository, so nothing else may have started libgit2 by now.
    startLibGit2();
    int valid = 0;
    check(git_remote_name_is_valid(&valid, name.toUtf8().constData()), "remote_name_is_valid");
    return valid != 0;
}

std::vector<GitRemote> remotes(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) {
        OwnedRemoteNames names;
        check(git_remote_list(names.get(), repository), "remote_list");
        std::vector<GitRemote> listed;
        for (size_t index = 0; index < names.get()->count; ++index) {
            if (const char* name = names.get()->strings[index])
                listed.push_back(configuredRemote(repository, name));
        }
        // QString compares by character code, so uppercase names come before lowercase ones:
        // "Zeta" sorts ahead of "alpha".
        std::sort(listed.begin(), listed.end(),
                  [](const GitRemote& left, const GitRemote& right) { return left.name < right.name; });
        return listed;
    });
}

void addRemote(const QString& folder, const QString& name, const QString& url, const QStringList& writableFolders)
{
    withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        // Comes before the lookup, because libgit2 answers an invalid name there with an error
        // other than "not found", which remoteExists would throw as a LibGit2Error instead of this
        // refusal.
        if (!isValidRemoteName(name))
            throw GitError::refused(u'\'' + name + QStringLiteral("' is not a valid remote name."));
        if (remoteExists(name, repository))
            throw GitError::refused(QStringLiteral("A remote named '") + name + QStringLiteral("' already exists."));
        // Must precede the creation, which writes the remote into the configuration; a refused
        // address leaves nothing behind.
        LocalRemoteCheck::requireAllowedAddress(url, writableFolders);

        git_remote* created = nullptr;
        const int result =
            git_remote_create(&created, repository, name.toUtf8().constData(), url.toUtf8().constData());
        // The new remote's handle is not used further; it is owned here only so that it gets
        // freed.
        const RemoteHandle remote(created);
        check(result, remote.get(), "remote_create");
    });
}

void removeRemote(const QString& folder, const QString& name)
{
    withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        if (!remoteExists(name, repository))
            throw noRemoteNamed(name);
        check(git_remote_delete(repository, name.toUtf8().constData()), "remote_delete");
    });
}

} // namespace duzudevi::LibGit2Repository
