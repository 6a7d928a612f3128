/*
 * Builds the browsing pages and links each page's choice signal to the making and pushing of the
 * next one. The pages are created without a parent, so whoever receives one must take it over.
 */
#include "Screens/Repositories/GitHubBrowsingPages.h"

#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubOwnersPage.h"
#include "Screens/Repositories/GitHubRepositoryDetailView.h"
#include "Views/Controls/NavigationStack.h"

namespace vosk {

namespace {

// Looks up the stack when the choice is made, not when the page is built. With no stack around the
// page, nobody would own the new one, so it is deleted.
void pushOver(const QWidget* from, QWidget* page)
{
    if (NavigationStack* stack = NavigationStack::of(from))
        stack->push(page);
    else
        delete page;
}

} // namespace

GitHubOwnersPage* GitHubBrowsingPages::ownersPage() const
{
    auto* page = new GitHubOwnersPage(browser, sheet, avatars, opener);
    // The lambda keeps its own copy of this struct, which may be gone by the time an owner is
    // chosen.
    const GitHubBrowsingPages pages = *this;
    QObject::connect(page, &GitHubOwnersPage::ownerChosen, page,
                     [page, pages](const QString& login) { pushOver(page, pages.ownerRepositories(login)); });
    return page;
}

GitHubOwnerRepositoriesView* GitHubBrowsingPages::ownerRepositories(const QString& login) const
{
    auto* page = new GitHubOwnerRepositoriesView(browser, login);
    const GitHubBrowsingPages pages = *this;
    QObject::connect(page, &GitHubOwnerRepositoriesView::repositoryChosen, page,
                     [page, pages](const GitHubRepository& repository) {
                         pushOver(page, pages.repositoryDetail(repository));
                     });
    return page;
}

GitHubRepositoryDetailView* GitHubBrowsingPages::repositoryDetail(const GitHubRepository& repository) const
{
    auto* page = new GitHubRepositoryDetailView(repository, opener);
    if (cloneDestination)
        page->setCloneDestination(cloneDestination(*page));
    return page;
}

} // namespace vosk
