/*
 * Builds a window-modal dialog with two tabs, one listing a repository's branches and one its
 * commit history. Data comes from m_state: its change signals run updateBar and updateRows, which
 * redraw the bar and build fresh rows from the state's current lists. Control goes the other way
 * through startAction, switchTo, startFetch and refresh, which launch coroutine tasks on the state
 * and leave the display to its signals. The state is held in a QPointer and may be null or go
 * away, so methods that use it test it first. A failure reaches the user through the state's error
 * message and updateAlert, which waits until the dialog has been shown once.
 */
#include "Screens/Repositories/BranchesSheet.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/ProjectCommitsState.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/CommitHistoryList.h"
#include "Screens/Repositories/NewBranchSheet.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include "Foundation/TaskLauncher.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int branchesHeaderSpacing = 2;
constexpr int branchListMargin = 16;
constexpr int branchListSpacing = 12;
constexpr int largeDetentTopMargin = 24;

QString tabTitle(BranchesSheet::Tab tab)
{
    return tab == BranchesSheet::Tab::branches ? BranchesSheet::tr("Branches") : BranchesSheet::tr("Commits");
}

// Rows are found by asking the layout, so there is no second list to keep in step with it. Items
// without a widget, or with a widget of another type, fail the cast and are left out.
QList<BranchRow*> rowsIn(QVBoxLayout* layout)
{
    QList<BranchRow*> rows;
    for (int index = 0; index < layout->count(); ++index)
        if (auto* row = qobject_cast<BranchRow*>(layout->itemAt(index)->widget()))
            rows.append(row);
    return rows;
}

} // namespace

// Half the window's height, but at least smallestHeight, and never more than the window itself.
// Over 800x1000 it gives 560x500; over 500x600 half would be 300, so it gives 500x420; over a
// window 400 high it takes all 400.
QSize BranchesSheet::mediumDetentSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth), std::max(window.height() / 2, std::min(window.height(), smallestHeight))};
}

// The same floor as the medium size, with the top margin taken off instead of half. A window 1000
// high gives 976; one 430 high would give 406, so the floor raises it to 420.
QSize BranchesSheet::largeDetentSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth), std::max(window.height() - largeDetentTopMargin, std::min(window.height(), smallestHeight))};
}

// The sizes are cast to qint64 so that the QVariant holds the same integer type whatever the width
// of the container's size type.
QVariantMap BranchesSheet::openedProperties(const ProjectBranchState& state)
{
    return {{QStringLiteral("branch_count"), qint64(state.branches().size())},
            {QStringLiteral("remote_branch_count"), qint64(state.remoteBranches().size())},
            {QStringLiteral("has_remote"), state.remote().has_value()}};
}

// Returns at once, as open() does not block. The pointer is valid only until the sheet closes, so
// a caller that keeps it needs a QPointer.
BranchesSheet* BranchesSheet::present(ProjectBranchState* state, QWidget* window, std::optional<QString> repositoryName)
{
    auto* sheet = new BranchesSheet(state, window, std::move(repositoryName));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

// Widgets and layouts made here without a parent get one when they are added to a layout, stack or
// scroll area below. A null state gives an empty sheet whose actions do nothing, and a null window
// leaves the size to Qt.
BranchesSheet::BranchesSheet(ProjectBranchState* state, QWidget* window, std::optional<QString> repositoryName)
    : QDialog(window)
    , m_state(state)
    , m_commits(new ProjectCommitsState(this))
    , m_root(new QWidget)
    , m_tabs(new QButtonGroup(this))
    , m_pages(new QStackedWidget)
    , m_branchesScroll(new QScrollArea)
    , m_localRows(new QVBoxLayout)
    , m_remoteHeader(new QLabel)
    , m_remoteRows(new QVBoxLayout)
    , m_refreshSpinner(new SmallProgressIndicator)
    , m_fetch(new VoskToolbarIconButton(tr("Fetch"), QStringLiteral("arrow.clockwise"), false, false, false, false, {}))
    , m_newBranch(new VoskToolbarIconButton(tr("New Branch"), QStringLiteral("plus"), false, false, false, false, {}))
    , m_refresh(new QAction(tr("Refresh"), this))
{
    setWindowModality(Qt::WindowModal);
    m_fetch->setAction([this] { startFetch(); });
    m_newBranch->setAction([this] { openNewBranchSheet(); });

    auto* rootLayout = new QVBoxLayout(m_root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(makeHeader(repositoryName));
    m_pages->addWidget(makeBranchesPage());
    // Stands in at index 1 until setTab makes the history list, so that page numbers match the
    // tabs from the start.
    m_pages->addWidget(new QWidget);
    rootLayout->addWidget(m_pages, 1);

    NavigationItem* item = NavigationItem::of(m_root);
    item->setLeading({m_fetch});
    item->setTrailing({m_newBranch});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NavigationStack(m_root, this));
    // It opens at the medium detent and may grow to the large one.
    if (window) {
        resize(mediumDetentSize(window->window()->size()));
        // Both sizes are taken once from the top-level window; resizing that window later does not
        // move the limit.
        setMaximumSize(largeDetentSize(window->window()->size()));
    }
    setSizeGripEnabled(true);

    m_refresh->setShortcut(QKeySequence::Refresh);
    // The key works while focus is in the sheet or one of its children. The action is added to the
    // sheet for the shortcut and to the scroll area for its context menu.
    m_refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_refresh);
    m_branchesScroll->addAction(m_refresh);
    m_branchesScroll->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_refresh, &QAction::triggered, this, &BranchesSheet::refresh);

    if (m_state) {
        for (auto signal : {&ProjectBranchState::branchesChanged, &ProjectBranchState::remoteBranchesChanged,
                            &ProjectBranchState::remoteChanged, &ProjectBranchState::activityChanged})
            connect(m_state, signal, this, [this] {
                updateBar();
                updateRows();
            });
        connect(m_state, &ProjectBranchState::errorMessageChanged, this, &BranchesSheet::updateAlert);
    }
    // The state may have been loaded before these connections existed, so the first fill can't
    // wait for a signal.
    updateBar();
    updateRows();
}

// Without a repository name the label is never made and m_repositoryName stays null.
QWidget* BranchesSheet::makeHeader(const std::optional<QString>& repositoryName)
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setSpacing(branchesHeaderSpacing);
    if (repositoryName) {
        m_repositoryName = new QLabel;
        // A name that holds markup characters is shown as typed, not read as rich text.
        m_repositoryName->setTextFormat(Qt::PlainText);
        m_repositoryName->setFont(TextStyles::font(TextStyle::Caption));
        m_repositoryName->setAlignment(Qt::AlignCenter);
        m_repositoryName->setText(*repositoryName);
        QPalette palette = m_repositoryName->palette();
        palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
        m_repositoryName->setPalette(palette);
        layout->addWidget(m_repositoryName);
    }
    auto* picker = new QWidget;
    picker->setAccessibleName(tr("View"));
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(0);
    for (Tab tab : {Tab::branches, Tab::commits}) {
        auto* button = new QToolButton;
        button->setText(tabTitle(tab));
        button->setCheckable(true);
        button->setChecked(tab == m_tab);
        // The tab's enum value is the button's id; idClicked below and tabButton both rely on that
        // to get from one to the other.
        m_tabs->addButton(button, int(tab));
        pickerLayout->addWidget(button);
    }
    // idClicked comes from clicks, not from setChecked, so the setChecked call in setTab does not
    // lead back here.
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { setTab(Tab(id)); });
    layout->addWidget(picker, 0, Qt::AlignHCenter);
    return header;
}

// Stacks the spinner, the local rows, the remote header and the remote rows. The two row layouts
// start empty and are refilled by updateRows, while everything around them stays in place.
QWidget* BranchesSheet::makeBranchesPage()
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(branchListMargin, branchListMargin, branchListMargin, branchListMargin);
    layout->setSpacing(branchListSpacing);
    m_refreshSpinner->hide();
    layout->addWidget(m_refreshSpinner, 0, Qt::AlignHCenter);
    m_localRows->setSpacing(branchListSpacing);
    layout->addLayout(m_localRows);
    m_remoteHeader->setTextFormat(Qt::PlainText);
    m_remoteHeader->setFont(TextStyles::font(TextStyle::Headline));
    layout->addSpacing(branchListSpacing);
    layout->addWidget(m_remoteHeader);
    m_remoteRows->setSpacing(branchListSpacing);
    layout->addLayout(m_remoteRows);
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    layout->addStretch(1);
    m_branchesScroll->setWidget(body);
    // Lets the body follow the viewport's width, which the page needs because horizontal scrolling
    // is turned off.
    m_branchesScroll->setWidgetResizable(true);
    m_branchesScroll->setFrameShape(QFrame::NoFrame);
    m_branchesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return m_branchesScroll;
}

QToolButton* BranchesSheet::tabButton(Tab tab) const
{
    return qobject_cast<QToolButton*>(m_tabs->button(int(tab)));
}

// In the order of the state's list. The pointers hold only until the next updateRows, which
// replaces every row.
QList<BranchRow*> BranchesSheet::branchRows() const
{
    return rowsIn(m_localRows);
}

QList<BranchRow*> BranchesSheet::remoteRows() const
{
    return rowsIn(m_remoteRows);
}

void BranchesSheet::setTab(Tab tab)
{
    // Done before the early return, so the button is right whether the call came from a click or
    // from code.
    tabButton(tab)->setChecked(true);
    if (m_tab == tab)
        return;
    m_tab = tab;
    if (tab == Tab::commits) {
        // The list is made once and kept, so coming back to the tab finds the same one.
        if (!m_history) {
            m_history = new CommitHistoryList(m_commits, m_state);
            QWidget* placeholder = m_pages->widget(1);
            // Inserting at 1 moves the placeholder to index 2, and removing it then leaves the
            // list at 1. The current page, index 0, is not disturbed by either step.
            m_pages->insertWidget(1, m_history);
            m_pages->removeWidget(placeholder);
            placeholder->deleteLater();
        }
        // Captured on each change to the Commits tab, not just the first.
        ProductAnalyticsManager::capture(AnalyticsEvent::commitHistoryOpened);
    }
    m_pages->setCurrentIndex(tab == Tab::branches ? 0 : 1);
    // The history list has its own Refresh; only one may answer the key.
    m_refresh->setEnabled(tab == Tab::branches);
    // Comes after the page change, since a widget on a hidden page does not take the focus until
    // it is shown.
    if (tab == Tab::commits)
        m_history->scrollArea()->setFocus();
    updateBar();
}

// Show events can come more than once for a dialog; the flag keeps the analytics event to the
// first.
void BranchesSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_hasShown)
        return;
    // Must be set before updateAlert, which returns while it is false. An error the state already
    // had when the sheet was made comes up through that call.
    m_hasShown = true;
    if (m_state)
        ProductAnalyticsManager::capture(AnalyticsEvent::branchesOpened, openedProperties(*m_state));
    updateAlert();
}

// Sets the titles and both buttons afresh from the tab and the state, so it can run after any
// change.
void BranchesSheet::updateBar()
{
    const QString title = tabTitle(m_tab);
    setWindowTitle(title);
    NavigationItem::of(m_root)->setTitle(title);
    const bool onBranches = m_tab == Tab::branches;
    const bool isBusy = m_state && m_state->activity().has_value();
    // A running push makes isBusy true and isFetching false; a running fetch makes both true. The
    // Fetch button takes the two apart, while New Branch needs only isBusy.
    const bool isFetching = isBusy && m_state->activity()->kind == BranchActivity::Kind::fetching;
    m_fetch->setVisible(onBranches && m_state && m_state->remote().has_value());
    m_fetch->setFields({tr("Fetch"), QStringLiteral("arrow.clockwise"), isFetching, isBusy, false, false});
    m_newBranch->setVisible(onBranches);
    m_newBranch->setFields({tr("New Branch"), QStringLiteral("plus"), false, isBusy, false, false});
}

// Makes new rows on each call instead of comparing with the old ones. With the state gone the last
// rows stay as they are.
void BranchesSheet::updateRows()
{
    if (!m_state)
        return;
    const auto& activity = m_state->activity();
    const auto& remote = m_state->remote();
    QList<BranchRow*> locals;
    for (const LocalBranch& branch : m_state->branches()) {
        auto content = branch.isCurrent ? BranchRow::current(branch, remote, activity) : BranchRow::local(branch, remote, activity);
        // The name is copied into the callbacks, as the row outlives this loop and the state's
        // list can change under it.
        auto* row = new BranchRow(content, [this, name = branch.name](BranchRowActions::Action action) { startAction(action, name); });
        // The checked-out branch gets no tap handler, so a tap on it can't start a switch to
        // itself.
        if (!branch.isCurrent)
            connect(row, &BranchRow::tapped, this, [this, name = branch.name] { switchTo(name, false); });
        locals.append(row);
    }
    fillRows(m_localRows, locals);

    QList<BranchRow*> remotes;
    for (const QString& name : m_state->remoteBranches()) {
        // Remote rows get an empty action callback; a tap to switch is all they offer.
        auto* row = new BranchRow(BranchRow::remoteBranch(name, activity), {});
        connect(row, &BranchRow::tapped, this, [this, name] { switchTo(name, true); });
        remotes.append(row);
    }
    fillRows(m_remoteRows, remotes);
    m_remoteHeader->setText(BranchRowActions::remoteSectionHeader(remote));
    m_remoteHeader->setVisible(!remotes.isEmpty());
}

// Empties the layout before adding, and takes over the rows: addWidget gives them the parent of
// the layout's widget.
void BranchesSheet::fillRows(QVBoxLayout* layout, QList<BranchRow*> rows)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A tap on a row can start the action that refills the rows while
        // Qt still delivers the tap to that row: it goes once delivered.
        if (QWidget* widget = item->widget()) {
            // Once out of the layout the old row is still a child of the page and would stay
            // painted at its old place until it is deleted.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item to the caller, and deleting it does not delete the widget it
        // wraps.
        delete item;
    }
    for (BranchRow* row : rows)
        layout->addWidget(row);
}

// A click while another activity runs is dropped, not queued.
void BranchesSheet::startAction(BranchRowActions::Action action, const QString& branch)
{
    if (!m_state || m_state->activity())
        return;
    ProjectBranchState* state = m_state;
    // Launched on the state and capturing no sheet, so the work does not depend on a sheet that
    // deletes itself on closing.
    duzudevi::launchTask(state, QStringLiteral("branches_sheet_action"),
                         [state, action, branch] { return actionTask(state, action, branch); });
}

// Not a coroutine itself: it picks the state's task and passes it on. Pull leaves the switch and
// returns below, which gives every path a return value, and it takes no branch name.
QCoro::Task<> BranchesSheet::actionTask(ProjectBranchState* state, BranchRowActions::Action action, QString branch)
{
    switch (action) {
    case BranchRowActions::Action::publish:
        return state->publish(branch);
    case BranchRowActions::Action::push:
        return state->push(branch);
    case BranchRowActions::Action::pull:
        break;
    }
    return state->pull();
}

// isRemote tells the state which of its two lists the name came from, as the name alone need not
// show it.
void BranchesSheet::switchTo(const QString& name, bool isRemote)
{
    if (!m_state || m_state->activity())
        return;
    ProjectBranchState* state = m_state;
    duzudevi::launchTask(state, QStringLiteral("branches_sheet_switch"),
                         [state, name, isRemote] { return state->switchBranch(name, isRemote); });
}

// The Fetch button's way in; it shows its progress through the state's activity and leaves the
// refresh spinner alone.
void BranchesSheet::startFetch()
{
    if (!m_state || m_state->activity())
        return;
    ProjectBranchState* state = m_state;
    duzudevi::launchTask(state, QStringLiteral("branches_sheet_fetch"), [state] { return state->fetch(); });
}

// m_isRefreshing, not the state's activity, keeps a second refresh out until the first has ended.
void BranchesSheet::refresh()
{
    if (!m_state || m_isRefreshing || m_tab != Tab::branches)
        return;
    m_isRefreshing = true;
    m_refreshSpinner->show();
    duzudevi::launchTask(this, QStringLiteral("branches_sheet_refresh"),
                         [sheet = QPointer(this), state = m_state] { return fetchForRefresh(sheet, state); });
}

// Static and given QPointers by value, because the coroutine can resume after the sheet is gone.
// With no state it skips the fetch but still ends the refresh, so the spinner can't stay on.
QCoro::Task<> BranchesSheet::fetchForRefresh(QPointer<BranchesSheet> sheet, QPointer<ProjectBranchState> state)
{
    if (state)
        co_await state->fetch();
    // Tested after the await, as the sheet may have been closed and deleted during the fetch.
    if (!sheet)
        co_return;
    // Cleared before the signal, so a slot on refreshFinished sees isRefreshing() false and can
    // start another refresh.
    sheet->m_isRefreshing = false;
    sheet->m_refreshSpinner->hide();
    emit sheet->refreshFinished();
}

// Brings the alert in line with the state: no message closes it, a new message while it is open
// replaces its text, and otherwise a new box opens. So two errors in a row never stack two boxes.
void BranchesSheet::updateAlert()
{
    if (!m_state || !m_hasShown)
        return;
    const std::optional<QString>& message = m_state->errorMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    m_alert = new QMessageBox(QMessageBox::NoIcon, tr("Branches"), *message, QMessageBox::NoButton, this);
    // Error text may hold characters such as angle brackets, which automatic detection could take
    // for rich text.
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_alert, &QDialog::finished, this, [this] {
        // Forgotten before the message is cleared, since clearing it can bring updateAlert back
        // in, which would otherwise still find the closing box.
        m_alert = nullptr;
        if (m_state)
            m_state->setErrorMessage(std::nullopt);
    });
    m_alert->open();
}

// m_newBranchSheet is a QPointer and goes null when that sheet is deleted, so the button works
// again without any reset here.
void BranchesSheet::openNewBranchSheet()
{
    if (!m_state || m_state->activity() || m_newBranchSheet)
        return;
    m_newBranchSheet = NewBranchSheet::present(m_state, this);
}

} // namespace vosk
