/*
 * Shows a CommitHistoryContent as one of three pages and loads the commits that fill it. Each
 * change signal of the commits state runs showState, which recomputes the whole content, rebuilds
 * the rows and, on a later turn of the event loop, checks whether the paging row is in sight. If
 * it is, loadMore asks for older commits, which come back through the same signals, so a list too
 * short to scroll goes on loading while pages arrive and the row still shows. Loads are launched
 * coroutines that hold QPointers, since the objects may be destroyed while they wait.
 */
#include "Screens/Repositories/CommitHistoryList.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/ProjectCommitsState.h"
#include "Screens/Repositories/CommitRow.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"

#include "Foundation/TaskLauncher.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int historyRowSpacing = 12;
constexpr int historyMargin = 16;

// The values are indexes into m_pages, so the insertWidget calls in the constructor must follow
// this order.
enum HistoryPage { historyUnavailablePage, historyLoadingPage, historyListPage };

// The frame owns the child but has no parent itself; the stack it is inserted into takes it over.
QWidget* centred(QWidget* child)
{
    auto* frame = new QWidget;
    auto* layout = new QHBoxLayout(frame);
    layout->addStretch(1);
    layout->addWidget(child);
    layout->addStretch(1);
    return frame;
}

// Takes the pointer by value so that the coroutine keeps its own copy; a state destroyed before
// the body runs reads as null and nothing is loaded.
QCoro::Task<> loadFirstPage(QPointer<ProjectCommitsState> commits)
{
    if (commits)
        co_await commits->load(ProjectCommitsState::pageSize);
}

QCoro::Task<> loadNextPage(QPointer<ProjectCommitsState> commits)
{
    if (commits)
        co_await commits->loadMore();
}

} // namespace

CommitHistoryList::CommitHistoryList(ProjectCommitsState* commits, ProjectBranchState* branchState, QWidget* parent)
    : QWidget(parent)
    , m_commits(commits)
    , m_branchState(branchState)
    , m_pages(new QStackedWidget(this))
    , m_unavailable(new ContentUnavailableView(QString(), QString(), QString()))
    , m_loading(centred(new SmallProgressIndicator))
    , m_scroll(new QScrollArea)
    , m_header(new QLabel)
    , m_refreshSpinner(new SmallProgressIndicator)
    , m_rowsLayout(new QVBoxLayout)
    , m_pagingRow(new QWidget)
    , m_pagingSpinner(new SmallProgressIndicator)
    , m_tryAgain(new QPushButton(tr("Try Again")))
    , m_refresh(new QAction(tr("Refresh"), this))
{
    // The list's unavailable states carry no picture.
    if (auto* symbol = m_unavailable->findChild<QLabel*>(QStringLiteral("emptySymbol")))
        symbol->hide();
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(TextStyles::font(TextStyle::Headline));
    m_refreshSpinner->hide();

    auto* pagingLayout = new QHBoxLayout(m_pagingRow);
    pagingLayout->addStretch(1);
    pagingLayout->addWidget(m_pagingSpinner);
    pagingLayout->addWidget(m_tryAgain);
    pagingLayout->addStretch(1);

    auto* headerLine = new QHBoxLayout;
    headerLine->addWidget(m_header, 1);
    headerLine->addWidget(m_refreshSpinner);
    auto* listBody = new QWidget;
    auto* listLayout = new QVBoxLayout(listBody);
    listLayout->setContentsMargins(historyMargin, historyMargin, historyMargin, historyMargin);
    listLayout->setSpacing(historyRowSpacing);
    listLayout->addLayout(headerLine);
    m_rowsLayout->setSpacing(historyRowSpacing);
    listLayout->addLayout(m_rowsLayout);
    listLayout->addWidget(m_pagingRow);
    listLayout->addStretch(1);
    m_scroll->setWidget(listBody);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area offers its own actions as the context menu, so adding m_refresh to it puts
    // Refresh there. Adding the same action to this widget below gives the shortcut its scope:
    // focus here or in a child.
    m_scroll->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_scroll->addAction(m_refresh);

    m_pages->insertWidget(historyUnavailablePage, m_unavailable);
    m_pages->insertWidget(historyLoadingPage, m_loading);
    m_pages->insertWidget(historyListPage, m_scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_refresh->setShortcut(QKeySequence::Refresh);
    m_refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_refresh);
    connect(m_refresh, &QAction::triggered, this, &CommitHistoryList::refresh);
    connect(m_tryAgain, &QPushButton::clicked, this, &CommitHistoryList::loadMore);
    // Scrolling changes the value, while rows added, removed or resized change the range; either
    // can bring the paging row into sight.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &CommitHistoryList::loadMoreIfPagingRowShows);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CommitHistoryList::loadMoreIfPagingRowShows);

    if (m_branchState)
        connect(m_branchState, &ProjectBranchState::headChanged, this, [this] {
            // The page for the new head shows first, so an unborn head gets its text even though
            // loadForHead then returns early.
            showState();
            loadForHead();
        });
    if (m_commits) {
        // The five signals share one member-pointer type, which lets a single loop connect them.
        for (auto signal : {&ProjectCommitsState::commitsChanged, &ProjectCommitsState::hasMoreChanged,
                            &ProjectCommitsState::hasLoadedChanged, &ProjectCommitsState::isLoadingChanged,
                            &ProjectCommitsState::errorMessageChanged})
            connect(m_commits, signal, this, &CommitHistoryList::showState);
    }
    showState();
}

// Reads the layout, not m_rows, because a QHash keeps no order.
QList<CommitRow*> CommitHistoryList::rows() const
{
    QList<CommitRow*> ordered;
    for (int index = 0; index < m_rowsLayout->count(); ++index)
        if (auto* row = qobject_cast<CommitRow*>(m_rowsLayout->itemAt(index)->widget()))
            ordered.append(row);
    return ordered;
}

void CommitHistoryList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasShown)
        return;
    // Nothing loads before the first showing. After it, head changes load even while the widget is
    // hidden, and hiding and showing again does not reload.
    m_hasShown = true;
    loadForHead();
}

void CommitHistoryList::loadForHead()
{
    if (!m_commits || !m_branchState || !m_hasShown)
        return;
    const auto& head = m_branchState->head();
    if (head && head->kind == duzudevi::GitStatus::Head::Kind::unborn)
        return;
    // The URL is set before the task starts, so the load runs against the repository the branch
    // state points at now.
    m_commits->setProjectURL(m_branchState->projectURL());
    duzudevi::launchTask(this, QStringLiteral("commit_history_load"),
                         [commits = m_commits] { return loadFirstPage(commits); });
}

void CommitHistoryList::refresh()
{
    // Ignored while another refresh runs and on the other pages, so there is at most one refresh
    // at a time and its spinner sits beside a visible list.
    if (!m_commits || !m_branchState || m_isRefreshing || m_content.kind != CommitHistoryContent::Kind::list)
        return;
    m_commits->setProjectURL(m_branchState->projectURL());
    m_isRefreshing = true;
    m_refresh->setEnabled(false);
    m_refreshSpinner->show();
    duzudevi::launchTask(this, QStringLiteral("commit_history_refresh"),
                         [list = QPointer(this), commits = m_commits] { return refreshFirstPage(list, commits); });
}

// Static, with the list passed as a QPointer, because the list can be deleted while the load is
// awaited. It must be checked again after the co_await, before its members are touched. The busy
// mark is cleared whether or not the load left an error message.
QCoro::Task<> CommitHistoryList::refreshFirstPage(QPointer<CommitHistoryList> list, QPointer<ProjectCommitsState> commits)
{
    co_await loadFirstPage(commits);
    if (!list)
        co_return;
    list->m_isRefreshing = false;
    list->m_refresh->setEnabled(true);
    list->m_refreshSpinner->hide();
    emit list->refreshFinished();
}

void CommitHistoryList::loadMore()
{
    duzudevi::launchTask(this, QStringLiteral("commit_history_load_more"),
                         [commits = m_commits] { return loadNextPage(commits); });
}

void CommitHistoryList::showState()
{
    if (!m_commits)
        return;
    // A missing branch state counts as no known head: the commits still show, but without a
    // section header.
    const std::optional<duzudevi::GitStatus::Head> head = m_branchState ? m_branchState->head() : std::nullopt;
    m_content = CommitHistoryContent::of(CommitHistoryContent::inputsOf(head, *m_commits));
    switch (m_content.kind) {
    case CommitHistoryContent::Kind::noCommitsYet:
    case CommitHistoryContent::Kind::loadFailed:
        m_unavailable->titleLabel()->setText(m_content.title);
        m_unavailable->descriptionLabel()->setText(m_content.description);
        m_pages->setCurrentIndex(historyUnavailablePage);
        break;
    case CommitHistoryContent::Kind::loading:
        m_pages->setCurrentIndex(historyLoadingPage);
        break;
    case CommitHistoryContent::Kind::list:
        m_pages->setCurrentIndex(historyListPage);
        break;
    }
    m_header->setText(m_content.header.value_or(QString()));
    m_header->setVisible(m_content.header.has_value());
    m_pagingRow->setVisible(m_content.pagingRow != CommitHistoryContent::PagingRow::none);
    m_pagingSpinner->setVisible(m_content.pagingRow == CommitHistoryContent::PagingRow::spinner);
    m_tryAgain->setVisible(m_content.pagingRow == CommitHistoryContent::PagingRow::tryAgain);
    updateRows();
    // The rows' new heights are laid out by then.
    QTimer::singleShot(0, this, &CommitHistoryList::loadMoreIfPagingRowShows);
}

// Rebuilds the order of the rows while reusing their widgets. With rows a, b, c and commits d, a,
// b, it creates d, moves a and b over to kept, and deletes c, the one left in m_rows.
void CommitHistoryList::updateRows()
{
    const duzudevi::Date now = duzudevi::Date::now();
    QHash<QString, CommitRow*> kept;
    // takeAt gives up the layout item alone; deleting it leaves the row widget alive, to be added
    // again or deleted below.
    while (m_rowsLayout->count() > 0)
        delete m_rowsLayout->takeAt(0);
    for (const duzudevi::GitCommitInfo& commit : m_commits->commits()) {
        CommitRow* row = m_rows.take(commit.sha);
        if (!row)
            row = new CommitRow(commit, now);
        else
            row->setNow(now);
        kept.insert(commit.sha, row);
        m_rowsLayout->addWidget(row);
    }
    qDeleteAll(m_rows);
    m_rows = std::move(kept);
}

void CommitHistoryList::loadMoreIfPagingRowShows()
{
    if (!m_commits)
        return;
    const QRect viewport(QPoint(0, 0), m_scroll->viewport()->size());
    // Mapped into the viewport's coordinates, where the visible area starts at (0, 0), so that the
    // two rectangles can be compared.
    const QRect rowInViewport(m_pagingRow->mapTo(m_scroll->viewport(), QPoint(0, 0)), m_pagingRow->size());
    const bool shows = m_pagingRow->isVisible() && m_scroll->isVisible() && viewport.intersects(rowInViewport);
    const qsizetype count = qsizetype(m_commits->commits().size());
    const bool cameOnScreen = shows && !m_pagingRowShowed;
    m_pagingRowShowed = shows;
    // Asks once each time the row comes into sight, and again if the count has changed while it
    // stayed there. For instance, with 50 commits it asks at 50 and then ignores further calls
    // until there are, say, 100, or until the row has left and come back. A failed load leaves the
    // count as it was, so it is not repeated in a loop.
    if (!shows || (!cameOnScreen && count == m_countAskedAt))
        return;
    // Recorded before the call, so that a signal arriving during it finds this count already asked
    // for.
    m_countAskedAt = count;
    loadMore();
}

} // namespace vosk
