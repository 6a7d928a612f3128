#include "Core/Repositories/SharedGitHubBrowser.h"

namespace vosk {

SharedGitHubBrowser::SharedGitHubBrowser(QObject* parent)
    : QObject(parent)
    , m_browser(new GitHubRepositoryBrowser(this))
{
}

void SharedGitHubBrowser::replace()
{
    GitHubRepositoryBrowser* old = m_browser;
    m_browser = new GitHubRepositoryBrowser(this);
    // A page may still be inside a signal of the old browser.
    old->deleteLater();
    emit browserReplaced(m_browser);
}

} // namespace vosk
