#pragma once

#include "Screens/Repositories/BranchRowActions.h"
#include "Screens/Repositories/NewBranchSheet.h"

#include <QCoroTask>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class QAction;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vosk {

class BranchRow;
class CommitHistoryList;
class ProjectBranchState;
class ProjectCommitsState;
class SmallProgressIndicator;
class VoskToolbarIconButton;

// The sheet of one repository's branches and history, over a branch state
// its presenter has pointed at the repository and loaded. The Branches tab
// lists the local branches (the checked-out one with how it stands against
// its upstream) and the remote ones, and switches, fetches, pulls, pushes
// and publishes through the state, one action at a time; the Commits tab
// shows the history list. What the state reports in its error message comes
// up in a "Branches" alert, whose dismissal clears it. Actions it starts run
// on when it closes. Modal in its window.
class BranchesSheet final : public QDialog {
    Q_OBJECT

public:
    enum class Tab { branches, commits };

    static constexpr int pageWidth = 560;
    static constexpr int smallestHeight = 420;

    // The medium and the large detent over a window of the size.
    static QSize mediumDetentSize(const QSize& window);
    static QSize largeDetentSize(const QSize& window);
    // What "branches_opened" says of the state.
    static QVariantMap openedProperties(const ProjectBranchState& state);
    // Opens the sheet over the window; it deletes itself once closed.
    static BranchesSheet* present(ProjectBranchState* state, QWidget* window,
                                  std::optional<QString> repositoryName = std::nullopt);

    BranchesSheet(ProjectBranchState* state, QWidget* window, std::optional<QString> repositoryName = std::nullopt);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    ProjectCommitsState* commits() const { return m_commits; }
    // Made the first time the Commits tab shows.
    CommitHistoryList* historyList() const { return m_history; }
    QLabel* repositoryNameLabel() const { return m_repositoryName; }
    QToolButton* tabButton(Tab tab) const;
    VoskToolbarIconButton* fetchButton() const { return m_fetch; }
    VoskToolbarIconButton* newBranchButton() const { return m_newBranch; }
    QList<BranchRow*> branchRows() const;
    QList<BranchRow*> remoteRows() const;
    QLabel* remoteHeader() const { return m_remoteHeader; }
    QAction* refreshAction() const { return m_refresh; }
    bool isRefreshing() const { return m_isRefreshing; }
    // The alert showing the state's error message, while it shows.
    QMessageBox* errorAlert() const { return m_alert; }
    NewBranchSheet* newBranchSheet() const { return m_newBranchSheet; }

signals:
    void refreshFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The state's operation for a row's action.
    static QCoro::Task<> actionTask(ProjectBranchState* state, BranchRowActions::Action action, QString branch);
    static QCoro::Task<> fetchForRefresh(QPointer<BranchesSheet> sheet, QPointer<ProjectBranchState> state);

    QWidget* makeHeader(const std::optional<QString>& repositoryName);
    QWidget* makeBranchesPage();
    void updateBar();
    void updateRows();
    void updateAlert();
    void fillRows(QVBoxLayout* layout, QList<BranchRow*> rows);
    void startAction(BranchRowActions::Action action, const QString& branch);
    void switchTo(const QString& name, bool isRemote);
    void startFetch();
    void refresh();
    void openNewBranchSheet();

    QPointer<ProjectBranchState> m_state;
    ProjectCommitsState* m_commits;
    Tab m_tab = Tab::branches;
    bool m_hasShown = false;
    bool m_isRefreshing = false;
    QWidget* m_root;
    QLabel* m_repositoryName = nullptr;
    QButtonGroup* m_tabs;
    QStackedWidget* m_pages;
    CommitHistoryList* m_history = nullptr;
    QScrollArea* m_branchesScroll;
    QVBoxLayout* m_localRows;
    QLabel* m_remoteHeader;
    QVBoxLayout* m_remoteRows;
    SmallProgressIndicator* m_refreshSpinner;
    VoskToolbarIconButton* m_fetch;
    VoskToolbarIconButton* m_newBranch;
    QAction* m_refresh;
    QPointer<QMessageBox> m_alert;
    QPointer<NewBranchSheet> m_newBranchSheet;
};

} // namespace vosk
