#pragma once

#include "Core/Repositories/GitHubRepository.h"
#include "Screens/Repositories/GitHubCloneDestination.h"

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
// repository's detail, which clones to the folder the host offers it. A
// host that names its pages by route values connects the pages' signals
// itself instead.
struct GitHubBrowsingPages {
    SharedGitHubBrowser* browser = nullptr;
    // Where GitHub's sign-in page opens.
    WebSignInSheet* sheet = nullptr;
    GitHubAvatarLoader* avatars = nullptr;
    SystemLinkOpener opener;
    // Where a repository's detail clones to; the host also follows the page's
    // clone there. Without it the page offers no folder and cannot clone.
    std::function<GitHubCloneDestination(GitHubRepositoryDetailView& page)> cloneDestination;

    GitHubOwnersPage* ownersPage() const;
    GitHubOwnerRepositoriesView* ownerRepositories(const QString& login) const;
    GitHubRepositoryDetailView* repositoryDetail(const GitHubRepository& repository) const;
};

} // namespace vosk
