/*
 * Finds the repository behind the chat's page and builds the controls that act on it. Both the
 * toolbar button and the menu item start from pageRepository() and are left out when it finds
 * none. The repository is settled when the control is built, while the workspace and its sheets
 * are looked up only on the click, so a click after either has gone does nothing.
 */
#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserPublishSource.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceSheets.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace vosk::BrowserPublishControl {

namespace {

// Null when the workspace has no sheets among its direct children; both callers test for it.
WorkspaceSheets* sheetsOf(ProjectWorkspaceView& workspace)
{
    return workspace.findChild<WorkspaceSheets*>(QString(), Qt::FindDirectChildrenOnly);
}

// Opens the publish sheet through the workspace's sheets, while both are there.
void requestPublishing(ProjectWorkspaceView& workspace, const QString& repositoryKey)
{
    if (WorkspaceSheets* sheets = sheetsOf(workspace))
        sheets->items().setBrowserPublishRequest(BrowserPublishRequest{repositoryKey});
}

// A page a repository serves is a web app's or a game's.
WebRunTarget previewTarget(const ScopedRepository& repository)
{
    // A repository with no recorded type counts as a web app, and so does any recorded type other
    // than a game.
    const RepoType recorded = RunConfigurationStore::repoTypes(repository.owner).value(repository.ownerKey, RepoType::webApp);
    return {repository, recorded == RepoType::game ? RepoType::game : RepoType::webApp};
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
    // BrowserSiteLiveWatch calls this on every state change it follows, so it should stay cheap
    // and leave the state unchanged.
    const WorkspaceState& state = workspace.state();
    BrowserPublishSource::Facts facts;
    facts.pageURL = state.browserPageURL();
    facts.reachedRepositories = state.reachedRepositories();
    // The two lookups are handed over as functions, each answering for the repository it is given.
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
    // Made without a parent, so the caller has to take ownership.
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // BrowserSiteLiveWatch keeps this flag, false while the page has no repository. The text is
    // read once here; nothing in this function updates it later.
    button->setText(workspace.state().isBrowserSiteLive() ? QObject::tr("Manage") : QObject::tr("Publish"));
    QObject::connect(button, &QToolButton::clicked, button,
        [owner = QPointer<ProjectWorkspaceView>(&workspace), key = repository->key] {
            if (owner)
                requestPublishing(*owner, key);
        });
    return button;
}

void addPreviewItem(QMenu& menu, ProjectWorkspaceView& workspace)
{
    const std::optional<ScopedRepository> repository = pageRepository(workspace);
    if (!repository)
        return;
    QAction* item = menu.addAction(SystemSymbols::icon(QStringLiteral("globe")), QObject::tr("Preview Online"));
    QObject::connect(item, &QAction::triggered, &menu,
        [owner = QPointer<ProjectWorkspaceView>(&workspace), target = previewTarget(*repository)] {
            // A workspace that has gone gives null sheets here, the same as one without any.
            if (WorkspaceSheets* sheets = owner ? sheetsOf(*owner) : nullptr)
                sheets->showPreview(target);
        });
    // Added only along with the item, so a menu without it gets no stray separator.
    menu.addSeparator();
}

} // namespace vosk::BrowserPublishControl
