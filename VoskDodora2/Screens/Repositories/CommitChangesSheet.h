#pragma once

#include "Screens/Repositories/CommitSheetState.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vosk {

class CommitComposer;
class DiffListModel;
class DiffListView;
class NavigationStack;
class SmallProgressIndicator;
class VoskToolbarIconButton;

// Where the person reviews what is not committed yet in a project and
// commits one repository's changes: every changed file with its diff, the
// message, the repository to commit to when the project holds several, and
// Commit. Over the project's UncommittedChangesState, which it refreshes.
// A window-modal dialog; a header opens its file on the sheet's own
// navigation stack.
class CommitChangesSheet final : public QDialog {
    Q_OBJECT

public:
    struct Options {
        // The agent works on the project, as the presenter decides it.
        bool isLocked = false;
        // Given when shown as a sheet: closing calls it, and every refresh
        // of the changes reloads the list. Without it, the list loads on
        // showing and after each commit. Closing dismisses the dialog.
        std::optional<std::function<void()>> onClose;
        std::function<void()> onCommitted;
    };

    CommitChangesSheet(std::shared_ptr<UncommittedChangesState> changes, std::shared_ptr<RepositoryGit> git, Options options,
                       QWidget* window);

    // Opens the sheet over the window with the project's changes and
    // returns it; it deletes itself when closed.
    static CommitChangesSheet* present(QWidget* window, std::shared_ptr<UncommittedChangesState> changes, Options options);

    CommitSheetState* state() const { return m_state; }
    NavigationStack* navigation() const { return m_navigation; }
    DiffListView* diffList() const { return m_diffList; }
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* loadErrorLabel() const { return m_loadError; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    SmallProgressIndicator* loadingSpinner() const { return m_spinner; }
    QToolButton* repositoryMenu() const { return m_repositoryMenu; }
    CommitComposer* composer() const { return m_composer; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    VoskToolbarIconButton* expandButton() const { return m_expand; }
    // The "Couldn’t Commit" alert while it is shown.
    QMessageBox* commitErrorAlert() const;

    // The presenter's lock changed while the sheet shows.
    void setLocked(bool isLocked);

    // The Close button's action: tells the host, then dismisses the dialog.
    void close();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QWidget* makeListPage();
    QWidget* makeErrorPage();
    QWidget* makeFooter();
    void showState();
    void showList();
    // Asks for the lines of the files whose headers came into sight.
    void readFiles(const QList<int>& headerPositions);
    void showRepositoryMenu();
    void showCommitError();
    void openFile(int headerPosition);

    CommitSheetState* m_state;
    std::optional<std::function<void()>> m_onClose;
    DiffListModel* m_model;
    NavigationStack* m_navigation = nullptr;
    QStackedWidget* m_pages = nullptr;
    DiffListView* m_diffList = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_loadError = nullptr;
    QPushButton* m_tryAgain = nullptr;
    SmallProgressIndicator* m_spinner = nullptr;
    QToolButton* m_repositoryMenu = nullptr;
    CommitComposer* m_composer = nullptr;
    VoskToolbarIconButton* m_close = nullptr;
    VoskToolbarIconButton* m_expand = nullptr;
    QPointer<QMessageBox> m_alert;
    bool m_hasAppeared = false;
};

} // namespace vosk
