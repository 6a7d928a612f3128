#pragma once

#include "Screens/Repositories/CommitHistoryContent.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vosk {

class CommitRow;
class ContentUnavailableView;
class ProjectBranchState;
class ProjectCommitsState;
class SmallProgressIndicator;

// The commit history of the repository a branch state points at, newest
// first, a page at a time: it loads the first page whenever the head
// changes, the next page when the person scrolls to the end, and the first
// page again on Refresh (F5), whose busy mark lasts until that load ends.
// It only observes the two states its owner hands in.
class CommitHistoryList final : public QWidget {
    Q_OBJECT

public:
    CommitHistoryList(ProjectCommitsState* commits, ProjectBranchState* branchState, QWidget* parent = nullptr);

    const CommitHistoryContent& content() const { return m_content; }
    QList<CommitRow*> rows() const;
    ContentUnavailableView* unavailableView() const { return m_unavailable; }
    QLabel* header() const { return m_header; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    SmallProgressIndicator* pagingSpinner() const { return m_pagingSpinner; }
    QAction* refreshAction() const { return m_refresh; }
    bool isRefreshing() const { return m_isRefreshing; }

signals:
    void refreshFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> refreshFirstPage(QPointer<CommitHistoryList> list, QPointer<ProjectCommitsState> commits);

    void loadForHead();
    void refresh();
    void loadMore();
    void showState();
    void updateRows();
    // Asks for the next page while the paging row shows in the viewport.
    void loadMoreIfPagingRowShows();

    QPointer<ProjectCommitsState> m_commits;
    QPointer<ProjectBranchState> m_branchState;
    CommitHistoryContent m_content;
    bool m_hasShown = false;
    bool m_isRefreshing = false;
    // What the paging row last saw: whether it showed, and the count it asked at.
    bool m_pagingRowShowed = false;
    qsizetype m_countAskedAt = -1;
    QStackedWidget* m_pages;
    ContentUnavailableView* m_unavailable;
    QWidget* m_loading;
    QScrollArea* m_scroll;
    QLabel* m_header;
    SmallProgressIndicator* m_refreshSpinner;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_pagingRow;
    SmallProgressIndicator* m_pagingSpinner;
    QPushButton* m_tryAgain;
    QAction* m_refresh;
    // Rows by commit id, so that a row a reload brings back keeps its state.
    QHash<QString, CommitRow*> m_rows;
};

} // namespace vosk
