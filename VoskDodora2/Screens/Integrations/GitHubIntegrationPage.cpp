#include "Screens/Integrations/GitHubIntegrationPage.h"

#include "Core/Repositories/GitHubSignInState.h"
#include "Core/Repositories/SharedGitHubBrowser.h"

#include <QShowEvent>

namespace vosk {

void GitHubIntegrationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    GitHubSignInState::shared().checkIfStale();
    loadIfValid();
}

void GitHubIntegrationPage::loadIfValid()
{
    if (m_browser && m_state.showsRepositories)
        m_browser->browser()->loadIfNeeded();
}

} // namespace vosk
