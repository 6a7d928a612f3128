#pragma once

#include "Screens/ChatView/ChatView.h"
#include "Screens/HostWindow/HomeCommandActions.h"
#include "Screens/Projects/AddProjectChoice.h"
#include "Views/Style/NoltFlavor.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QDialog;
class QFileDialog;
class QMessageBox;
class QVariantAnimation;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class AddProjectPickers;
class ChatDetailColumn;
class ColumnDivider;
class HomeBottleButton;
class NoltFlavorPicker;
class OpenedProjectView;
class SidebarContent;
class SidebarNavigation;
class SidebarSettings;
class SidebarState;
class ThreadsColumn;
class WindowNavigation;

// The home sidebar of a signed-in window. A wide window shows the threads
// column, a divider that sets its stored width, and the selected chat beside
// it; the column can slide away. A narrow window shows the column alone and
// pushes chats onto it. Over it come the sheets of its menu, as window-modal
// dialogs, and an opened project, as a page over the whole sidebar. It
// offers the window's menu commands, adds folders as projects, and keeps
// the window's place sensible (SidebarNavigation). Main thread.
//
// Its threads tab shows the greeting and the list of projects and chats
// (SidebarContent), whose choices it carries out.
class ProjectRowsNavigationView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString accountsEntryPoint = QStringLiteral("threads_menu");
    static constexpr int coverFadeMilliseconds = 300;

    ProjectRowsNavigationView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation,
        std::optional<QString> sceneID, QWidget* parent = nullptr, ChatView::Environment chatEnvironment = {});
    ~ProjectRowsNavigationView() override;

    SidebarState& state() const { return *m_state; }
    SidebarSettings& settings() const { return *m_settings; }
    SidebarNavigation& navigationActions() const { return *m_actions; }

    SidebarContent* content() const { return m_content; }
    NoltFlavorPicker* flavorPicker() const { return m_flavorPicker; }
    HomeBottleButton* bottleButton() const { return m_bottleButton; }

    void startNewChat();
    void openChat(const QString& chatID, bool opensFiles);
    void openProjectChat(const QString& projectID, bool opensFiles);
    // Slides the threads column out or back in.
    void toggleThreadsColumn();
    // The room the workspace's runtime column takes, as it reports it.
    void setRuntimeColumnRoom(double room);

    // What the window's menu commands do while this sidebar is in front.
    HomeCommandActions homeCommands() const;

    // The folder picker of Open Folder, and what it does with its choice.
    void presentFolderPicker();
    void folderImported(const QString& folder);

    bool isRegularWidth() const;
    double splitWidth() const { return m_splitWidth; }
    // The threads column's width as laid out in a wide window.
    double columnWidth() const;
    ThreadsColumn* threadsColumn() const { return m_column; }
    ColumnDivider* divider() const { return m_divider; }
    ChatDetailColumn* detailColumn() const { return m_detail; }
    OpenedProjectView* openedProjectView() const;
    QDialog* presentedSheetDialog() const;
    QFileDialog* folderPicker() const;
    QMessageBox* openFolderAlert() const;

signals:
    void homeCommandsChanged();
    // The projects added since the snapshot, for the list.
    void revealNewProjects(const QSet<QString>& newIDs);
    // A prompt was sent inside the opened project.
    void openedProjectPromptSent();
    // The person asked for the chat in a window of its own.
    void openInNewWindowRequested(const QString& chatID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeContent();
    void placeFlavorPicker();
    static void reportThemeSelected(NoltFlavor chosen, NoltFlavor previous);
    void publishHomeCommands(bool published);
    void takeLinkShownHere();
    void followWidthClass();
    void relayout();
    void layOutSplitRow();
    void threadsColumnHiddenChanged(bool hidden);
    void showSelectedChat();
    void presentSheet();
    void closeSheet();
    QDialog* makeSheet();
    void followOpenedProject();
    bool fadesCover() const;
    void checkWhatsNew();
    void applyTint();
    void showOpenFolderError(const QString& reason);
    void addProject(const AddProjectChoice& choice);

    duzudevi::ProjectsManager& m_projects;
    WindowNavigation& m_navigation;
    std::optional<QString> m_sceneID;
    ChatView::Environment m_chatEnvironment;
    SidebarState* m_state;
    SidebarSettings* m_settings;
    SidebarNavigation* m_actions;
    ThreadsColumn* m_column;
    SidebarContent* m_content;
    // The flavour picker the home bottle opens, laid over all of this view.
    NoltFlavorPicker* m_flavorPicker = nullptr;
    HomeBottleButton* m_bottleButton = nullptr;
    ColumnDivider* m_divider;
    ChatDetailColumn* m_detail;
    std::optional<bool> m_isRegular;
    double m_splitWidth = 0;
    double m_runtimeColumnRoom = 0;
    // 1 while the threads column shows, 0 once it slid away.
    double m_columnShown = 1;
    bool m_animatesNextHiding = false;
    bool m_isAdaptingToWidth = false;
    QVariantAnimation* m_columnSlide;
    QVariantAnimation* m_runtimeRoomSlide;
    QPointer<OpenedProjectView> m_cover;
    QPointer<QDialog> m_sheet;
    QString m_sheetIdentity;
    QPointer<QFileDialog> m_folderPicker;
    // The folder the person chose last; the picker opens beside it.
    QString m_lastChosenFolder;
    QPointer<QMessageBox> m_folderAlert;
    AddProjectPickers* m_addProjectPickers;
};

} // namespace vosk
