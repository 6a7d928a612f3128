/*
 * Draws a workspace's chat and, over it, the files or artifacts pane of its project.
 * WorkspaceState decides what shows: update() reads it and makes, deletes, hides and places the
 * widgets, while user actions such as showing files, opening a chat or adding files write back to
 * the state or go to the router. The chat screen is built once and hidden under a pane; the panes
 * are made on demand and deleted when another is chosen. The order inside update() matters, since
 * the fade needs a picture of the old pane before it goes.
 */
#include "Screens/Workspace/WorkspaceChatColumn.h"

#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Workspace/BrowserTabClearance.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/FolderAdditions/FolderAdditions.h"

#include "Screens/Workspace/ComposerControls.h"
#include "Screens/Workspace/WorkspacePanePicker.h"
#include "Views/Animation/SnapshotFade.h"

#include "Projects/ProjectModel.h"

#include <utility>

namespace vosk {
namespace {

std::optional<QString> projectFolder(const WorkspaceState& state)
{
    const std::shared_ptr<duzudevi::ProjectModel>& project = state.inputs().project;
    // An empty path counts as no folder, so such a project gets no roadmap in the transcript.
    if (!project || project->path().isEmpty())
        return std::nullopt;
    return project->path();
}

} // namespace

WorkspaceChatColumn::WorkspaceChatColumn(WorkspaceState& state, duzudevi::ProjectsManager& projects,
    std::shared_ptr<ChatViewModel> viewModel, Parts parts, ChatView::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_projects(projects)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_screen = makeScreen(std::move(viewModel), std::move(parts), std::move(environment));
    m_folderAdditions = new FolderAdditions(this, projectFolder(m_state), [this] { filesAdded(); });
    connect(m_folderAdditions, &FolderAdditions::additionChanged, this,
        [this](std::optional<FolderAddition> addition) { m_state.setFolderAddition(addition); });
    // Runs last, since it uses both the screen and the folder additions made above.
    update();
}

WorkspaceChatColumn::~WorkspaceChatColumn() = default;

ChatScreen* WorkspaceChatColumn::makeScreen(
    std::shared_ptr<ChatViewModel> viewModel, Parts parts, ChatView::Environment environment)
{
    ChatScreen::Options options;
    // A lone chat offers ideas to start from; a project's chat starts from
    // its project.
    options.view.showsIdeasWhenEmpty = !m_state.inputs().project;
    options.modelPicker = ComposerControls::modelPicker();
    options.usageRing = ComposerControls::usageRing();
    options.accessoryStack = std::move(parts.accessoryStack);
    options.fileLinkHost.openInColumn = std::move(parts.openInColumn);
    options.fileLinkHost.showFiles = [this] { showFiles(); };
    openRoadmapFromTranscript(options.view, viewModel);
    // Replaces the default sheet. Where openRoadmapFromTranscript() set no handler, as without a
    // project folder, the given one is dropped and the transcript stays without a roadmap.
    if (parts.openRoadmap && options.view.onOpenRoadmap)
        options.view.onOpenRoadmap = std::move(parts.openRoadmap);
    auto* screen = new ChatScreen(std::move(viewModel), std::move(options), std::move(environment), this);
    if (ChatInputBar* bar = screen->inputBar()) {
        bar->setAutoFocusForEmptyChat(m_state.inputs().autoFocusForEmptyChat);
    }
    return screen;
}

// The transcript's start bubbles and change cards open the project's
// roadmap in a sheet; a chat without a project folder has none to open.
void WorkspaceChatColumn::openRoadmapFromTranscript(
    ChatView::Options& options, const std::shared_ptr<ChatViewModel>& viewModel)
{
    const std::optional<QString> folder = projectFolder(m_state);
    if (!folder)
        return;
    ProjectRoadmapModel* roadmap = &ProjectRoadmapModel::shared(*folder);
    options.roadmap = roadmap;
    // Held weakly, so the roadmap's callbacks don't keep a closed chat's model alive; once it is
    // gone, starting does nothing and canStart answers false.
    std::weak_ptr<ChatViewModel> chat = viewModel;
    options.onOpenRoadmap = [this, roadmap, chat](const std::optional<QString>& itemID) {
        ProjectRoadmapView::Actions actions;
        actions.onStart = [chat](const RoadmapItem& item) {
            if (const std::shared_ptr<ChatViewModel> model = chat.lock())
                model->startRoadmapItem(item);
        };
        actions.canStart = [chat] {
            const std::shared_ptr<ChatViewModel> model = chat.lock();
            return model && model->canStartRoadmapItem();
        };
        m_roadmapSheet = ProjectRoadmapSheet::present(window(), *roadmap, itemID, std::move(actions));
    };
}

void WorkspaceChatColumn::update()
{
    // First, while the old pane is still there to be pictured; the lines below delete or hide it.
    fadeOutDrawnPane();
    m_folderAdditions->setAddition(m_state.folderAddition());
    updateFilesPane();
    updateArtifactsPane();
    m_screen->setVisible(!m_state.showsProjectPane());
    // The runtime drawn over the chat takes the scrolling gestures.
    m_screen->chatView()->setScrollLocked(m_state.runtimeCoversChat());
    m_screen->chatView()->setBottomContentInset(BrowserTabClearance::of({
        .isSimulatorFullScreenPresented = m_state.isSimulatorFullScreenPresented(),
        .isBrowserClosing = m_state.isBrowserClosing(),
        .isSideBySide = m_state.isSideBySide(),
        .showSimulator = m_state.showSimulator(),
        .isBrowserOverlayPresented = m_state.isBrowserOverlayPresented(),
        .isBrowserPulled = m_state.isBrowserPulled(),
        .isDismissDragging = m_state.isBrowserDismissDragging(),
    }));
    placePanes();
}

void WorkspaceChatColumn::updateFilesPane()
{
    const bool shows = m_state.pane() == WorkspacePane::files && m_state.inputs().project;
    // Adding files raises the revision, which makes a shown pane stale: made at revision 3 and now
    // at 4, it is deleted, the QPointer turns null, and a new one is built below in the same call.
    if (m_filesPane && (!shows || m_filesPaneRevision != m_state.filesRevision()))
        delete m_filesPane.data();
    if (!shows || m_filesPane)
        return;
    m_filesPane = new ProjectFilesBrowserView(m_state.inputs().project.get(), &m_projects, this);
    m_filesPaneRevision = m_state.filesRevision();
    m_filesPane->show();
}

void WorkspaceChatColumn::updateArtifactsPane()
{
    const bool shows = m_state.pane() == WorkspacePane::artifacts && m_state.showsProjectPane();
    if (!shows) {
        // Deleting does nothing when there is no pane, and the QPointer is left null, so the next
        // showing builds a new one.
        delete m_artifactsPane.data();
        return;
    }
    if (m_artifactsPane)
        return;
    m_artifactsPane = new ArtifactsView(
        m_state.inputs().project->id(), std::nullopt, [this](const QString& chatID) { openChat(chatID); },
        ArtifactsView::Services::app(), this);
    m_artifactsPane->setAutoFillBackground(true);
    m_artifactsPane->show();
}

// The pane about to go stands as a picture over the one that comes and
// fades away; a fade still going is part of the picture.
void WorkspaceChatColumn::fadeOutDrawnPane()
{
    // Whatever pane the state names, it counts as the chat while no project pane shows, so the
    // fade follows what is drawn.
    const WorkspacePane drawn = m_state.showsProjectPane() ? m_state.pane() : WorkspacePane::chat;
    // exchange() stores the new pane and returns the former in one step: chat to files records
    // files and goes on, files to files returns without a fade.
    if (drawn == std::exchange(m_drawnPane, drawn))
        return;
    QPointer<SnapshotFade> previous = m_paneFade;
    m_paneFade = SnapshotFade::fadeOver(this,
        Transition::spring(WorkspacePanePicker::paneSpringResponse, WorkspacePanePicker::paneSpringDamping));
    // Deleted after the new picture is taken, so a fade cut short does not jump.
    delete previous.data();
}

void WorkspaceChatColumn::placePanes()
{
    m_screen->setGeometry(rect());
    // Stacking comes from the order of the raise() calls: the screen lowest, then the pane, then
    // the fade on top.
    for (QWidget* pane : {static_cast<QWidget*>(m_filesPane.data()), static_cast<QWidget*>(m_artifactsPane.data())}) {
        if (!pane)
            continue;
        pane->setGeometry(rect());
        pane->raise();
    }
    if (m_paneFade) {
        m_paneFade->setGeometry(rect());
        m_paneFade->raise();
    }
}

void WorkspaceChatColumn::showFiles()
{
    // Focus is dropped even without a project, where the pane then stays as it was.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    if (m_state.inputs().project)
        m_state.setPane(WorkspacePane::files);
}

void WorkspaceChatColumn::openChat(const QString& chatID)
{
    // The chat already shown here needs just its pane; the router gets other chats, with this
    // window's scene ID.
    if (chatID == m_state.chatID()) {
        m_state.setPane(WorkspacePane::chat);
        return;
    }
    DeepLinkRouter::shared().openChat(chatID, m_state.windowSceneID());
}

// The project learns of the addition first, so the new Files pane lists it.
void WorkspaceChatColumn::filesAdded()
{
    if (const std::shared_ptr<duzudevi::ProjectModel>& project = m_state.inputs().project)
        project->refreshLayout();
    m_state.setFilesRevision(m_state.filesRevision() + 1);
}

void WorkspaceChatColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_state.setWorkspaceWidth(width());
    // No layout manages the children, so a resize has to place them by hand.
    placePanes();
}

} // namespace vosk
