#pragma once

#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/Workspace/WorkspacePane.h"
#include "Screens/Artifacts/ArtifactsView.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ProjectFiles/ProjectFilesBrowserView.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"
#include "Views/Animation/SnapshotFade.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace duzudevi {
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class ChatScreen;
class ChatViewModel;
class ComposerAccessoryStack;
class FolderAdditions;
class WorkspaceState;

// The chat side of a workspace: the chat's transcript with the composer and
// its bars, and over them the project's Files or Artifacts pane while one is
// chosen. The transcript is built once and kept while a pane covers it: the
// pane hides it, so it takes no input and assistive technologies skip it.
// The Files pane is made anew whenever the state's files revision grows.
// A change of the pane shown cross-fades on the pane picker's spring.
// Main thread.
class WorkspaceChatColumn final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        std::function<ComposerAccessoryStack*(ChatViewModel& viewModel)> accessoryStack;
        // A chat's file link for the linked column; false when it declines.
        std::function<bool(const ChatFileDestination& destination)> openInColumn;
        // The transcript's roadmap cards; without it they open the roadmap in a sheet.
        std::function<void(const std::optional<QString>& itemID)> openRoadmap;
    };

    WorkspaceChatColumn(WorkspaceState& state, duzudevi::ProjectsManager& projects,
        std::shared_ptr<ChatViewModel> viewModel, Parts parts, ChatView::Environment environment,
        QWidget* parent = nullptr);
    ~WorkspaceChatColumn() override;

    ChatScreen* chatScreen() const { return m_screen; }
    ProjectFilesBrowserView* filesPane() const { return m_filesPane; }
    ArtifactsView* artifactsPane() const { return m_artifactsPane; }
    FolderAdditions& folderAdditions() const { return *m_folderAdditions; }
    // The roadmap the transcript opened last, while it shows.
    ProjectRoadmapSheet* roadmapSheet() const { return m_roadmapSheet; }
    // The picture of the pane shown before, while it fades out.
    SnapshotFade* paneFade() const { return m_paneFade; }

    // Brings the panes in line with the state.
    void update();
    // What a chat's folder link does: the keyboard goes, and with a project
    // Files comes up.
    void showFiles();
    // A chat chosen in the Artifacts pane: this chat's own brings the chat
    // back, another opens through the app's links in this window.
    void openChat(const QString& chatID);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChatScreen* makeScreen(std::shared_ptr<ChatViewModel> viewModel, Parts parts, ChatView::Environment environment);
    void openRoadmapFromTranscript(ChatView::Options& options, const std::shared_ptr<ChatViewModel>& viewModel);
    void updateFilesPane();
    void updateArtifactsPane();
    void fadeOutDrawnPane();
    void placePanes();
    void filesAdded();

    WorkspaceState& m_state;
    duzudevi::ProjectsManager& m_projects;
    ChatScreen* m_screen = nullptr;
    FolderAdditions* m_folderAdditions = nullptr;
    QPointer<ProjectFilesBrowserView> m_filesPane;
    int m_filesPaneRevision = 0;
    QPointer<ArtifactsView> m_artifactsPane;
    QPointer<ProjectRoadmapSheet> m_roadmapSheet;
    // The pane drawn now: the chat's, unless a project pane covers it.
    WorkspacePane m_drawnPane = WorkspacePane::chat;
    QPointer<SnapshotFade> m_paneFade;
};

} // namespace vosk
