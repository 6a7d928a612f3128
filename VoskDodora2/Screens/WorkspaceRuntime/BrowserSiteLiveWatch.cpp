#include "Screens/WorkspaceRuntime/BrowserSiteLiveWatch.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserSiteLiveObserver.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"

#include <QPointer>

namespace vosk {

BrowserSiteLiveWatch& BrowserSiteLiveWatch::attach(ProjectWorkspaceView& workspace)
{
    if (auto* made = workspace.findChild<BrowserSiteLiveWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new BrowserSiteLiveWatch(workspace);
}

BrowserSiteLiveWatch::BrowserSiteLiveWatch(ProjectWorkspaceView& workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{
    connect(&workspace.state(), &WorkspaceState::changed, this, &BrowserSiteLiveWatch::follow);
    // A run that comes up or stops changes the bars of the chats it serves.
    connect(&LocalRuns::shared(), &LocalRuns::barsChanged, this, &BrowserSiteLiveWatch::follow);
    follow();
}

BrowserSiteLiveWatch::~BrowserSiteLiveWatch() = default;

void BrowserSiteLiveWatch::follow()
{
    const std::optional<ScopedRepository> repository = BrowserPublishControl::pageRepository(m_workspace);
    PublishModel* model = repository ? &PublishModels::shared().model(*repository) : nullptr;
    if (m_observer && m_observer->model() == model)
        return;
    // Another model takes another observer, never the old one retargeted.
    m_observer.reset();
    if (!model) {
        m_workspace.state().setBrowserSiteLive(false);
        return;
    }
    // The observer reports only while the state is there: the workspace's
    // state may go before its children do.
    m_observer = std::make_unique<BrowserSiteLiveObserver>(*model,
        [state = QPointer<WorkspaceState>(&m_workspace.state())](bool isLive) {
            if (state)
                state->setBrowserSiteLive(isLive);
        });
}

} // namespace vosk
