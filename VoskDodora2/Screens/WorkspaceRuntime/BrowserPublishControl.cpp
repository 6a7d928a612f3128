#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserPublishSource.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceSheets.h"

#include <QPointer>
#include <QToolButton>

namespace vosk::BrowserPublishControl {

namespace {

// Opens the publish sheet through the workspace's sheets, while both are there.
void requestPublishing(ProjectWorkspaceView& workspace, const QString& repositoryKey)
{
    if (auto* sheets = workspace.findChild<WorkspaceSheets*>(QString(), Qt::FindDirectChildrenOnly))
        sheets->items().setBrowserPublishRequest(BrowserPublishRequest{repositoryKey});
}

} // namespace

void install(WorkspacePieces& pieces)
{
    pieces.runtimeToolbarControls.publish = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        return make(workspace);
    };
}

std::optional<ScopedRepository> pageRepository(ProjectWorkspaceView& workspace)
{
    const WorkspaceState& state = workspace.state();
    BrowserPublishSource::Facts facts;
    facts.pageURL = state.browserPageURL();
    facts.reachedRepositories = state.reachedRepositories();
    facts.servedURL = [](const ScopedRepository& repository) {
        return LocalRuns::shared().servedURL(LocalRuns::runKey(repository));
    };
    facts.siteLink = [](const ScopedRepository& repository) {
        return PublishModels::shared().model(repository).link();
    };
    return BrowserPublishSource::servingRepository(facts);
}

QToolButton* make(ProjectWorkspaceView& workspace)
{
    const std::optional<ScopedRepository> repository = pageRepository(workspace);
    if (!repository)
        return nullptr;
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setText(workspace.state().isBrowserSiteLive() ? QObject::tr("Manage") : QObject::tr("Publish"));
    QObject::connect(button, &QToolButton::clicked, button,
        [owner = QPointer<ProjectWorkspaceView>(&workspace), key = repository->key] {
            if (owner)
                requestPublishing(*owner, key);
        });
    return button;
}

} // namespace vosk::BrowserPublishControl
