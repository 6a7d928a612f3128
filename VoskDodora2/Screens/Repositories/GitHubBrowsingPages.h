#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include "Views/Markdown/SystemLinkOpener.h"

#include <QString>

#include <functional>

namespace vosk {

class GitHubAvatarLoader;
class GitHubOwnerRepositoriesView;
class GitHubOwnersPage;
class GitHubRepositoryDetailView;
class SharedGitHubBrowser;
class WebSignInSheet;

// Makes the GitHub browsing pages of a flow from what the flow's host
// keeps, each wired to push the next page onto the NavigationStack that
// holds it: the owners page pushes an owner's repositories, which push a
// repository's detail, whose "Clone" goes to the host. A host that names
// its pages by route values connects the pages' signals itself instead.
struct GitHubBrowsingPages {
    SharedGitHubBrowser* browser = nullptr;
    // Where GitHub's sign-in page opens.
    WebSignInSheet* sheet = nullptr;
    GitHubAvatarLoader* avatars = nullptr;
    SystemLinkOpener opener;
    // "Clone" on a repository's detail.
    std::function<void(const GitHubRepository&)> cloneRequested;

    GitHubOwnersPage* ownersPage() const;
    GitHubOwnerRepositoriesView* ownerRepositories(const QString& login) const;
    GitHubRepositoryDetailView* repositoryDetail(const GitHubRepository& repository) const;
};

} // namespace vosk
