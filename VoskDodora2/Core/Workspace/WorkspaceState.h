#pragma once

#include "Core/ChatFileLinks/ChatFileTarget.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"
#include "Core/FolderAdditions/FolderAddition.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/PendingWorkspaceAttachmentPicker.h"
#include "Core/Browser/SimulatorAnnotationStroke.h"
#include "Core/Workspace/ThreadScreens.h"
#include "Core/Workspace/WorkspaceAttachmentRoute.h"
#include "Core/Workspace/WorkspaceInputs.h"
#include "Core/Workspace/WorkspaceLayout.h"
#include "Core/Workspace/WorkspacePane.h"
#include "Core/Workspace/WorkspaceRequests.h"
#include "Core/Workspace/WorkspaceSizeClass.h"

#include "Foundation/Date.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// What the workspace of one chat learns about the chat when it is built.
struct WorkspaceStart {
    bool chatHasHistory = false;
    bool hasResumableRequest = false;
    bool isProcessing = false;
    // The chat's simulator column target among the local iOS runs, if any.
    std::optional<SimulatorSessionStore::SimulatorRunTarget> simulatorColumnTarget;
    bool isVoskAccountSignedIn = false;
    // Whether a chat (by id) has a page among the browser sessions; asked on
    // every use, as pages come and go.
    std::function<bool(const QString& chatID)> chatHasBrowserPage;
};

// The state of one chat's workspace screen: every value its layout, bars,
// sheets and runs read and write, the tests derived from them, and the
// screen memory it starts from and leaves behind. The stores the screen
// observes stay with the screen. Setting a value that differs announces
// changed() once on the next turn of the event loop, however many values
// changed meanwhile, so the layout reruns once per change. Main thread.
class WorkspaceState final : public QObject {
    Q_OBJECT

public:
    static inline const QString runtimeColumnWidthKey = QStringLiteral("workspace.runtimeColumnWidth");

    // Builds the chat's starting state: the inputs' pane, the composer, the
    // chat's screen memory, then its simulator column target.
    WorkspaceState(WorkspaceInputs inputs, WorkspaceStart start, QObject* parent = nullptr);

    const WorkspaceInputs& inputs() const { return m_inputs; }
    const QString& chatID() const { return m_chatID; }
    // This screen's name as a presenter of the chat's browser page.
    const QString& browserPresenterID() const { return m_browserPresenterID; }

    // Panes, columns and title.
    WorkspacePane pane() const { return m_pane; }
    void setPane(WorkspacePane value) { assign(m_pane, value); }
    // The file or artifacts column beside the chat.
    const std::optional<ChatLinkedColumn>& linkedColumn() const { return m_linkedColumn; }
    void setLinkedColumn(std::optional<ChatLinkedColumn> value) { assign(m_linkedColumn, std::move(value)); }
    // A file the Files pane is to open.
    const std::optional<ChatFileTarget>& linkedFileForFiles() const { return m_linkedFileForFiles; }
    void setLinkedFileForFiles(std::optional<ChatFileTarget> value) { assign(m_linkedFileForFiles, std::move(value)); }
    bool isChangesColumnPresented() const { return m_isChangesColumnPresented; }
    void setChangesColumnPresented(bool value) { assign(m_isChangesColumnPresented, value); }
    bool isCommitSheetPresented() const { return m_isCommitSheetPresented; }
    void setCommitSheetPresented(bool value) { assign(m_isCommitSheetPresented, value); }
    bool isProjectSettingsPresented() const { return m_isProjectSettingsPresented; }
    void setProjectSettingsPresented(bool value) { assign(m_isProjectSettingsPresented, value); }
    // What is being added into the project folder.
    std::optional<FolderAddition> folderAddition() const { return m_folderAddition; }
    void setFolderAddition(std::optional<FolderAddition> value) { assign(m_folderAddition, value); }
    // Raised to rebuild the Files pane.
    int filesRevision() const { return m_filesRevision; }
    void setFilesRevision(int value) { assign(m_filesRevision, value); }
    // The back button is closing the screen; a second request meanwhile does nothing.
    bool isClosingToChats() const { return m_isClosingToChats; }
    void setClosingToChats(bool value) { assign(m_isClosingToChats, value); }
    // The navigation title as drawn now.
    const QString& displayedNavigationTitle() const { return m_displayedNavigationTitle; }
    void setDisplayedNavigationTitle(QString value) { assign(m_displayedNavigationTitle, std::move(value)); }

    // Composer and attachments.
    // The composer shows; false puts the roadmap in its place.
    bool isComposerRevealed() const { return m_isComposerRevealed; }
    void setComposerRevealed(bool value) { assign(m_isComposerRevealed, value); }
    bool hasResumableRequest() const { return m_hasResumableRequest; }
    void setHasResumableRequest(bool value) { assign(m_hasResumableRequest, value); }
    // Measured heights of the composer and of the bars above it.
    double chatInputBarHeight() const { return m_chatInputBarHeight; }
    void setChatInputBarHeight(double value) { assign(m_chatInputBarHeight, value); }
    double composerAccessoriesHeight() const { return m_composerAccessoriesHeight; }
    void setComposerAccessoriesHeight(double value) { assign(m_composerAccessoriesHeight, value); }
    bool isKeyboardVisible() const { return m_isKeyboardVisible; }
    void setKeyboardVisible(bool value) { assign(m_isKeyboardVisible, value); }
    bool isPhotoPickerPresented() const { return m_isPhotoPickerPresented; }
    void setPhotoPickerPresented(bool value) { assign(m_isPhotoPickerPresented, value); }
    // The photo picker's choice: the chosen image files.
    const QStringList& selectedPhotoItems() const { return m_selectedPhotoItems; }
    void setSelectedPhotoItems(QStringList value) { assign(m_selectedPhotoItems, std::move(value)); }
    bool isFilePickerPresented() const { return m_isFilePickerPresented; }
    void setFilePickerPresented(bool value) { assign(m_isFilePickerPresented, value); }
    // The picker to open once the attachment menu has closed.
    std::optional<PendingWorkspaceAttachmentPicker> pendingAttachmentPicker() const { return m_pendingAttachmentPicker; }
    void setPendingAttachmentPicker(std::optional<PendingWorkspaceAttachmentPicker> value) { assign(m_pendingAttachmentPicker, value); }
    // The text of the attach-failure alert.
    const std::optional<QString>& attachmentImportError() const { return m_attachmentImportError; }
    void setAttachmentImportError(std::optional<QString> value) { assign(m_attachmentImportError, std::move(value)); }
    // The sketch or camera sheet.
    std::optional<WorkspaceAttachmentRoute> presentedAttachmentTool() const { return m_presentedAttachmentTool; }
    void setPresentedAttachmentTool(std::optional<WorkspaceAttachmentRoute> value) { assign(m_presentedAttachmentTool, value); }

    // Integrations and keys.
    // Integrations switched off for this project.
    const QSet<QString>& integrationOffIDs() const { return m_integrationOffIDs; }
    void setIntegrationOffIDs(QSet<QString> value) { assign(m_integrationOffIDs, std::move(value)); }
    bool isKeysSheetPresented() const { return m_isKeysSheetPresented; }
    void setKeysSheetPresented(bool value) { assign(m_isKeysSheetPresented, value); }

    // Browser runtime.
    bool isBrowserOverlayPresented() const { return m_isBrowserOverlayPresented; }
    void setBrowserOverlayPresented(bool value) { assign(m_isBrowserOverlayPresented, value); }
    // The browser was presented outside the side-by-side layout.
    bool defersBrowserProminence() const { return m_defersBrowserProminence; }
    void setDefersBrowserProminence(bool value) { assign(m_defersBrowserProminence, value); }
    bool isBrowserComposerRevealed() const { return m_isBrowserComposerRevealed; }
    void setBrowserComposerRevealed(bool value) { assign(m_isBrowserComposerRevealed, value); }
    bool isBrowserAnnotationMode() const { return m_isBrowserAnnotationMode; }
    void setBrowserAnnotationMode(bool value) { assign(m_isBrowserAnnotationMode, value); }
    bool isBrowserMoving() const { return m_isBrowserMoving; }
    void setBrowserMoving(bool value) { assign(m_isBrowserMoving, value); }
    bool isBrowserPulled() const { return m_isBrowserPulled; }
    void setBrowserPulled(bool value) { assign(m_isBrowserPulled, value); }
    bool isBrowserClosing() const { return m_isBrowserClosing; }
    void setBrowserClosing(bool value) { assign(m_isBrowserClosing, value); }
    // The browser tab's drag to close holds its bubble.
    bool isBrowserDismissDragging() const { return m_isBrowserDismissDragging; }
    void setBrowserDismissDragging(bool value) { assign(m_isBrowserDismissDragging, value); }
    // A preview address to load once the browser layer rests.
    const std::optional<QUrl>& pendingPreviewLoad() const { return m_pendingPreviewLoad; }
    void setPendingPreviewLoad(std::optional<QUrl> value) { assign(m_pendingPreviewLoad, std::move(value)); }
    bool isEndingBrowserSession() const { return m_isEndingBrowserSession; }
    void setEndingBrowserSession(bool value) { assign(m_isEndingBrowserSession, value); }
    const std::optional<QUrl>& browserPageURL() const { return m_browserPageURL; }
    void setBrowserPageURL(std::optional<QUrl> value) { assign(m_browserPageURL, std::move(value)); }
    bool isBrowserSiteLive() const { return m_isBrowserSiteLive; }
    void setBrowserSiteLive(bool value) { assign(m_isBrowserSiteLive, value); }

    // Simulator runtime.
    // The simulator, not the browser, is the runtime shown.
    bool showSimulator() const { return m_showSimulator; }
    void setShowSimulator(bool value) { assign(m_showSimulator, value); }
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& simulatorTarget() const { return m_simulatorTarget; }
    void setSimulatorTarget(std::optional<SimulatorSessionStore::SimulatorRunTarget> value) { assign(m_simulatorTarget, std::move(value)); }
    // The simulator column was restored rather than newly opened.
    bool isSimulatorColumnResumed() const { return m_isSimulatorColumnResumed; }
    void setSimulatorColumnResumed(bool value) { assign(m_isSimulatorColumnResumed, value); }
    bool countsAsSimulatorScreen() const { return m_countsAsSimulatorScreen; }
    void setCountsAsSimulatorScreen(bool value) { assign(m_countsAsSimulatorScreen, value); }
    bool isSimulatorClosing() const { return m_isSimulatorClosing; }
    void setSimulatorClosing(bool value) { assign(m_isSimulatorClosing, value); }
    // The runtime fills the screen; the browser shares it.
    bool isSimulatorFullScreenPresented() const { return m_isSimulatorFullScreenPresented; }
    void setSimulatorFullScreenPresented(bool value) { assign(m_isSimulatorFullScreenPresented, value); }
    bool isSimulatorAnnotationMode() const { return m_isSimulatorAnnotationMode; }
    void setSimulatorAnnotationMode(bool value) { assign(m_isSimulatorAnnotationMode, value); }
    const QList<SimulatorAnnotationStroke>& simulatorAnnotationStrokes() const { return m_simulatorAnnotationStrokes; }
    void setSimulatorAnnotationStrokes(QList<SimulatorAnnotationStroke> value) { assign(m_simulatorAnnotationStrokes, std::move(value)); }
    double simulatorScreenshotFlashOpacity() const { return m_simulatorScreenshotFlashOpacity; }
    void setSimulatorScreenshotFlashOpacity(double value) { assign(m_simulatorScreenshotFlashOpacity, value); }
    // Set while any screenshot for a prompt or an attachment is taken; a second waits.
    bool isSimulatorScreenshotCaptureAnimating() const { return m_isSimulatorScreenshotCaptureAnimating; }
    void setSimulatorScreenshotCaptureAnimating(bool value) { assign(m_isSimulatorScreenshotCaptureAnimating, value); }
    bool isGoingRemoteHome() const { return m_isGoingRemoteHome; }
    void setGoingRemoteHome(bool value) { assign(m_isGoingRemoteHome, value); }
    bool isChangingRemoteAppearance() const { return m_isChangingRemoteAppearance; }
    void setChangingRemoteAppearance(bool value) { assign(m_isChangingRemoteAppearance, value); }
    bool isConfirmingSimulatorErase() const { return m_isConfirmingSimulatorErase; }
    void setConfirmingSimulatorErase(bool value) { assign(m_isConfirmingSimulatorErase, value); }

    // Runs.
    // Every repository the chat reaches, and those of a known kind.
    const std::vector<ScopedRepository>& reachedRepositories() const { return m_reachedRepositories; }
    void setReachedRepositories(std::vector<ScopedRepository> value) { assign(m_reachedRepositories, std::move(value)); }
    const std::vector<ScopedRepository>& runnableRepositories() const { return m_runnableRepositories; }
    void setRunnableRepositories(std::vector<ScopedRepository> value) { assign(m_runnableRepositories, std::move(value)); }
    const std::optional<RepoTypeRequest>& repoTypeRequest() const { return m_repoTypeRequest; }
    void setRepoTypeRequest(std::optional<RepoTypeRequest> value) { assign(m_repoTypeRequest, std::move(value)); }
    // Runs to start once the repository's kind is chosen.
    const std::optional<WebRunTarget>& pendingWebRunTarget() const { return m_pendingWebRunTarget; }
    void setPendingWebRunTarget(std::optional<WebRunTarget> value) { assign(m_pendingWebRunTarget, std::move(value)); }
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& pendingRunTarget() const { return m_pendingRunTarget; }
    void setPendingRunTarget(std::optional<SimulatorSessionStore::SimulatorRunTarget> value) { assign(m_pendingRunTarget, std::move(value)); }
    const std::optional<PendingPreviewOpen>& pendingPreviewOpen() const { return m_pendingPreviewOpen; }
    void setPendingPreviewOpen(std::optional<PendingPreviewOpen> value) { assign(m_pendingPreviewOpen, std::move(value)); }
    std::optional<duzudevi::Date> runtimeOpenedAt() const { return m_runtimeOpenedAt; }
    void setRuntimeOpenedAt(std::optional<duzudevi::Date> value) { assign(m_runtimeOpenedAt, value); }
    // The runtime opened while a finished roadmap item showed.
    bool runtimeOpenedSinceFinish() const { return m_runtimeOpenedSinceFinish; }
    void setRuntimeOpenedSinceFinish(bool value) { assign(m_runtimeOpenedSinceFinish, value); }

    // Roadmap.
    bool isRoadmapSheetPresented() const { return m_isRoadmapSheetPresented; }
    void setRoadmapSheetPresented(bool value) { assign(m_isRoadmapSheetPresented, value); }
    bool isRoadmapColumnPresented() const { return m_isRoadmapColumnPresented; }
    void setRoadmapColumnPresented(bool value) { assign(m_isRoadmapColumnPresented, value); }
    const QString& roadmapSheetSourceID() const { return m_roadmapSheetSourceID; }
    void setRoadmapSheetSourceID(QString value) { assign(m_roadmapSheetSourceID, std::move(value)); }
    const std::optional<QString>& highlightedRoadmapItemID() const { return m_highlightedRoadmapItemID; }
    void setHighlightedRoadmapItemID(std::optional<QString> value) { assign(m_highlightedRoadmapItemID, std::move(value)); }
    const std::optional<RoadmapViewing>& roadmapViewing() const { return m_roadmapViewing; }
    void setRoadmapViewing(std::optional<RoadmapViewing> value) { assign(m_roadmapViewing, std::move(value)); }

    // Sign-in flags and account sheets.
    bool requiresGitHubSignIn() const { return m_requiresGitHubSignIn; }
    void setRequiresGitHubSignIn(bool value) { assign(m_requiresGitHubSignIn, value); }
    bool isGitHubSignInExpired() const { return m_isGitHubSignInExpired; }
    void setGitHubSignInExpired(bool value) { assign(m_isGitHubSignInExpired, value); }
    bool requiresVoskSignIn() const { return m_requiresVoskSignIn; }
    void setRequiresVoskSignIn(bool value) { assign(m_requiresVoskSignIn, value); }
    bool isAccountsSheetPresented() const { return m_isAccountsSheetPresented; }
    void setAccountsSheetPresented(bool value) { assign(m_isAccountsSheetPresented, value); }
    bool isManagePremiumPresented() const { return m_isManagePremiumPresented; }
    void setManagePremiumPresented(bool value) { assign(m_isManagePremiumPresented, value); }

    // Geometry and the host's values.
    // This chat's side-column width; wins over the persisted one.
    std::optional<double> threadColumnWidth() const { return m_threadColumnWidth; }
    void setThreadColumnWidth(std::optional<double> value) { assign(m_threadColumnWidth, value); }
    // Measured widths of the main content and of the whole screen (0 until measured).
    double workspaceWidth() const { return m_workspaceWidth; }
    void setWorkspaceWidth(double value) { assign(m_workspaceWidth, value); }
    double sideBySideWidth() const { return m_sideBySideWidth; }
    void setSideBySideWidth(double value) { assign(m_sideBySideWidth, value); }
    std::optional<WorkspaceSizeClass> horizontalSizeClass() const { return m_horizontalSizeClass; }
    void setHorizontalSizeClass(std::optional<WorkspaceSizeClass> value) { assign(m_horizontalSizeClass, value); }
    // The width the host leaves the screen, when it says.
    std::optional<double> chatSideRoom() const { return m_chatSideRoom; }
    void setChatSideRoom(std::optional<double> value) { assign(m_chatSideRoom, value); }
    // Whether the window's threads column is hidden; none without a threads column.
    std::optional<bool> threadsColumnHidden() const { return m_threadsColumnHidden; }
    void setThreadsColumnHidden(std::optional<bool> value) { assign(m_threadsColumnHidden, value); }
    const std::optional<QString>& windowSceneID() const { return m_windowSceneID; }
    void setWindowSceneID(std::optional<QString> value) { assign(m_windowSceneID, std::move(value)); }

    // The side column's width last chosen in any workspace, 440 until one
    // is; kept in the user defaults.
    double runtimeColumnWidth() const;
    void setRuntimeColumnWidth(double width);

    // Derived tests, read from the current values.
    bool isRegularWidth() const;
    bool isSideBySide() const;
    // The runtime stands in the side column: the simulator with a target,
    // else the presented browser of a chat that has a page.
    bool showsRuntimeColumn() const;
    bool showsProjectPane() const;
    // The runtime is drawn over the chat rather than beside it.
    bool runtimeCoversChat() const;
    bool chatHasBrowserPage() const;
    // A running chat (this one too) reaches the project's folder, so the
    // project's branch must not change under it.
    bool isBranchLocked() const;

    // The layout these values give.
    WorkspaceLayout::SideColumn sideColumn() const;
    double sideColumnWidth() const;
    WorkspaceLayout::WidthRange dividerRange() const;
    // A width the divider reports: it holds for this chat and becomes every
    // later workspace's default.
    void resizeSideColumn(double width);

    // The layout to come back to: what shows now, and the side column's
    // width while one shows (else this chat's own width, if any).
    ThreadScreens::Screen screenMemory() const;
    void rememberScreen() const;

signals:
    void changed();

private:
    void restore(const ThreadScreens::Screen& screen);
    void restoreSimulatorColumn(const SimulatorSessionStore::SimulatorRunTarget& target);
    void scheduleChange();

    template<typename T>
    void assign(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        scheduleChange();
    }

    WorkspaceInputs m_inputs;
    QString m_chatID;
    QString m_browserPresenterID;
    std::function<bool(const QString& chatID)> m_chatHasBrowserPage;
    QTimer m_changeTimer;

    // Panes, columns and title.
    WorkspacePane m_pane = WorkspacePane::chat;
    std::optional<ChatLinkedColumn> m_linkedColumn;
    std::optional<ChatFileTarget> m_linkedFileForFiles;
    bool m_isChangesColumnPresented = false;
    bool m_isCommitSheetPresented = false;
    bool m_isProjectSettingsPresented = false;
    std::optional<FolderAddition> m_folderAddition;
    int m_filesRevision = 0;
    bool m_isClosingToChats = false;
    QString m_displayedNavigationTitle = QStringLiteral("New Project");

    // Composer and attachments.
    bool m_isComposerRevealed = true;
    bool m_hasResumableRequest = false;
    double m_chatInputBarHeight = 96;
    double m_composerAccessoriesHeight = 0;
    bool m_isKeyboardVisible = false;
    bool m_isPhotoPickerPresented = false;
    QStringList m_selectedPhotoItems;
    bool m_isFilePickerPresented = false;
    std::optional<PendingWorkspaceAttachmentPicker> m_pendingAttachmentPicker;
    std::optional<QString> m_attachmentImportError;
    std::optional<WorkspaceAttachmentRoute> m_presentedAttachmentTool;

    // Integrations and keys.
    QSet<QString> m_integrationOffIDs;
    bool m_isKeysSheetPresented = false;

    // Browser runtime.
    bool m_isBrowserOverlayPresented = false;
    bool m_defersBrowserProminence = false;
    bool m_isBrowserComposerRevealed = false;
    bool m_isBrowserAnnotationMode = false;
    bool m_isBrowserMoving = false;
    bool m_isBrowserPulled = false;
    bool m_isBrowserClosing = false;
    bool m_isBrowserDismissDragging = false;
    std::optional<QUrl> m_pendingPreviewLoad;
    bool m_isEndingBrowserSession = false;
    std::optional<QUrl> m_browserPageURL;
    bool m_isBrowserSiteLive = false;

    // Simulator runtime.
    bool m_showSimulator = false;
    std::optional<SimulatorSessionStore::SimulatorRunTarget> m_simulatorTarget;
    bool m_isSimulatorColumnResumed = false;
    bool m_countsAsSimulatorScreen = false;
    bool m_isSimulatorClosing = false;
    bool m_isSimulatorFullScreenPresented = false;
    bool m_isSimulatorAnnotationMode = false;
    QList<SimulatorAnnotationStroke> m_simulatorAnnotationStrokes;
    double m_simulatorScreenshotFlashOpacity = 0;
    bool m_isSimulatorScreenshotCaptureAnimating = false;
    bool m_isGoingRemoteHome = false;
    bool m_isChangingRemoteAppearance = false;
    bool m_isConfirmingSimulatorErase = false;

    // Runs.
    std::vector<ScopedRepository> m_reachedRepositories;
    std::vector<ScopedRepository> m_runnableRepositories;
    std::optional<RepoTypeRequest> m_repoTypeRequest;
    std::optional<WebRunTarget> m_pendingWebRunTarget;
    std::optional<SimulatorSessionStore::SimulatorRunTarget> m_pendingRunTarget;
    std::optional<PendingPreviewOpen> m_pendingPreviewOpen;
    std::optional<duzudevi::Date> m_runtimeOpenedAt;
    bool m_runtimeOpenedSinceFinish = false;

    // Roadmap.
    bool m_isRoadmapSheetPresented = false;
    bool m_isRoadmapColumnPresented = false;
    QString m_roadmapSheetSourceID = QStringLiteral("workspace-roadmap-surface");
    std::optional<QString> m_highlightedRoadmapItemID;
    std::optional<RoadmapViewing> m_roadmapViewing;

    // Sign-in flags and account sheets.
    bool m_requiresGitHubSignIn = false;
    bool m_isGitHubSignInExpired = false;
    bool m_requiresVoskSignIn = false;
    bool m_isAccountsSheetPresented = false;
    bool m_isManagePremiumPresented = false;

    // Geometry and the host's values.
    std::optional<double> m_threadColumnWidth;
    double m_workspaceWidth = 0;
    double m_sideBySideWidth = 0;
    std::optional<WorkspaceSizeClass> m_horizontalSizeClass;
    std::optional<double> m_chatSideRoom;
    std::optional<bool> m_threadsColumnHidden;
    std::optional<QString> m_windowSceneID;
};

} // namespace vosk
