/*
 * Fills a page's navigation item and a bottom bar with the controls that WorkspaceToolbarItems
 * picks for a given State. Callers pass a new State to update, which either changes only the lone
 * chat's title in place or rebuilds the controls from scratch. Buttons act through the Steps
 * functions handed in at construction. Controls read m_state while they are built and do not
 * follow it later, so a changed State means new widgets.
 */
#include "Screens/Workspace/WorkspaceToolbar.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/FolderAdditions/FolderAdditionMenuItems.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"
#include "Screens/Repositories/BranchButton.h"
#include "Screens/Repositories/ScopeBranchButton.h"
#include "Screens/Workspace/ProjectDetailsButton.h"
#include "Screens/Workspace/WorkspaceLoneChatTitle.h"
#include "Screens/Workspace/WorkspacePaneTitle.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QMenu>

#include <algorithm>

namespace vosk {

namespace {

constexpr int toolbarFixedSpace = 8;

VoskToolbarIconButton* toolbarButton(const QString& title, const QString& symbol, bool isDisabled,
                                     std::function<void()> action)
{
    return new VoskToolbarIconButton(title, symbol, false, isDisabled, false, false, std::move(action));
}

// The Run button or menu, which the repository-type sheet zooms out of.
void markAsRunSource(QWidget* button)
{
    button->setObjectName(WorkspaceToolbar::runMenuSourceID);
    ZoomSource::mark(button, WorkspaceToolbar::runMenuSourceID);
}

// A layout item does not own its widget, so both are deleted. Taking the item at 0 moves the rest
// up until none is left. The stretch has no widget, and deleting its null pointer does nothing.
void clearLayout(QHBoxLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

WorkspaceToolbar::WorkspaceToolbar(QWidget* view, Page page, ProjectBranchState* branchState, Steps steps,
                                   QObject* parent)
    : QObject(parent)
    , m_page(std::move(page))
    , m_branchState(branchState)
    , m_steps(std::move(steps))
    , m_bottomBar(new QWidget(view))
    , m_bottomLayout(new QHBoxLayout(m_bottomBar))
{
    m_bottomLayout->setContentsMargins(12, 8, 12, 8);
    m_bottomLayout->setSpacing(0);
    m_bottomBar->setObjectName(QStringLiteral("workspaceFilesBottomBar"));
    // Stays hidden until a rebuild finds items for it.
    m_bottomBar->hide();
}

// Rebuilds on the first call, when the page is another one than last time, or when more than the
// title differs. An unchanged state ends in retitle and leaves the widgets alone, so calling this
// often is cheap.
void WorkspaceToolbar::update(const State& state)
{
    QWidget* page = m_page ? m_page() : nullptr;
    if (m_hasState && page == m_builtFor && retitle(state))
        return;
    // State, items and page are stored before the rebuild, which reads them from the members.
    m_state = state;
    m_hasState = true;
    m_items = WorkspaceToolbarItems::make(m_state.items);
    m_builtFor = page;
    rebuild();
}

// The runtime controls and the browser button come from step functions, whose result can change
// while State stays equal, so update would not notice. The toolbar is rebuilt once if either is
// present in any of the three places, and not at all otherwise.
void WorkspaceToolbar::refreshRuntimeControls()
{
    using Item = WorkspaceToolbarItems::Item;
    const auto has = [](const std::vector<Item>& items, Item item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    for (const std::vector<Item>* items : {&m_items.leading, &m_items.trailing, &m_items.bottom})
        if (has(*items, Item::runtimeControls) || has(*items, Item::browser)) {
            rebuild();
            return;
        }
}

// Nothing but the lone chat's title changed: the title fades to the new one
// in its place, and the controls stay.
bool WorkspaceToolbar::retitle(const State& state)
{
    // Compares with the titles made equal. If only "Chat" became "Plans", the copy equals the old
    // state and the title is set in place; if isProcessing changed as well, they differ and update
    // rebuilds.
    State others = state;
    others.loneChatTitle = m_state.loneChatTitle;
    if (!(others == m_state))
        return false;
    if (m_loneTitle)
        m_loneTitle->setTitle(state.loneChatTitle);
    // Stored even though no control was rebuilt, so that the next comparison starts from the title
    // now shown.
    m_state = state;
    return true;
}

void WorkspaceToolbar::rebuild()
{
    // Without a page there is no navigation item to fill, and only the bottom bar is rebuilt.
    if (m_builtFor) {
        NavigationItem* item = NavigationItem::of(m_builtFor);
        item->setLeading(controls(m_items.leading));
        item->setTrailing(controls(m_items.trailing));
        item->setTitleView(paneTitle());
    }
    rebuildBottomBar();
}

// A project's chat picks its pane in the bar's middle; a lone chat keeps
// its title there.
QWidget* WorkspaceToolbar::paneTitle()
{
    // A project without a selectPane step gets no title view, as its pane picker would have
    // nothing to call.
    if (!m_items.showsTitle || (m_state.project && !m_steps.selectPane))
        return nullptr;
    const std::optional<QString> projectName =
        m_state.project ? std::optional<QString>(m_state.project->name()) : std::nullopt;
    QWidget* title = WorkspacePaneTitle::make(
        {projectName, m_state.loneChatTitle, m_state.items.isRegularWidth, m_state.pane, m_steps.selectPane});
    // Null when the title made is not a lone chat's; retitle then has no widget to change.
    m_loneTitle = qobject_cast<WorkspaceLoneChatTitle*>(title);
    return title;
}

void WorkspaceToolbar::rebuildBottomBar()
{
    clearLayout(*m_bottomLayout);
    for (QWidget* widget : controls(m_items.bottom))
        m_bottomLayout->addWidget(widget);
    // The stretch takes the spare width, which keeps the controls together at the start of the
    // bar.
    m_bottomLayout->addStretch(1);
    m_bottomBar->setVisible(!m_items.bottom.empty());
}

// Keeps the order of the items. The widgets of the two step functions come before control's own:
// without its step, browser falls back to a plain button, while runtimeControls yields nothing.
// Items for which control returns null are left out.
QList<QWidget*> WorkspaceToolbar::controls(const std::vector<WorkspaceToolbarItems::Item>& items)
{
    QList<QWidget*> made;
    for (const WorkspaceToolbarItems::Item item : items) {
        if (item == WorkspaceToolbarItems::Item::runtimeControls && m_steps.runtimeControls) {
            made.append(m_steps.runtimeControls());
            continue;
        }
        if (item == WorkspaceToolbarItems::Item::browser && m_steps.browserButton) {
            made.append(m_steps.browserButton());
            continue;
        }
        if (QWidget* widget = control(item))
            made.append(widget);
    }
    return made;
}

QWidget* WorkspaceToolbar::control(WorkspaceToolbarItems::Item item)
{
    using Item = WorkspaceToolbarItems::Item;
    switch (item) {
    case Item::back:
        return backButton();
    case Item::showSidebar:
        return toolbarButton(tr("Show Sidebar"), QStringLiteral("sidebar.left"), false, m_steps.showSidebar);
    case Item::close:
        return toolbarButton(tr("Close"), QStringLiteral("xmark"), false, m_steps.closeNewChat);
    case Item::fixedSpacer: {
        auto* spacer = new QWidget;
        spacer->setFixedSize(toolbarFixedSpace, 1);
        return spacer;
    }
    case Item::projectDetails:
        return m_state.project ? new ProjectDetailsButton(m_state.project, m_steps.showProjectSettings) : nullptr;
    case Item::browser:
        return toolbarButton(tr("Browser"), QStringLiteral("globe"), false, m_steps.openBrowser);
    case Item::runButton:
        return runButton();
    case Item::runMenu:
        return runMenu();
    case Item::projectBranchChip:
        return branchChip(true);
    case Item::scopeBranchChip:
        return branchChip(false);
    case Item::addMenu:
        return addMenu();
    case Item::search:
        return m_steps.searchField ? m_steps.searchField() : nullptr;
    // Reached only when there is no runtimeControls step, since controls handles the item
    // otherwise.
    case Item::runtimeControls:
        break;
    }
    return nullptr;
}

QWidget* WorkspaceToolbar::backButton()
{
    // While the chat is closing, the button changes its title and is disabled, so the step cannot
    // be started again by a second press.
    const bool closing = m_state.isClosingToChats;
    return new VoskToolbarIconButton(closing ? tr("Closing chat") : tr("Back to chats"), QStringLiteral("chevron.left"),
                                     closing, closing, false, false, m_steps.closeToChats);
}

QWidget* WorkspaceToolbar::runButton()
{
    // Copied out of the state, because the button's action outlives this call and m_state may be
    // replaced. Only the first target is used, and there must be one.
    const ScopedRepository repository = m_state.runTargets.front().first;
    auto* button = toolbarButton(tr("Run"), QStringLiteral("play.fill"), m_state.isProcessing,
                                 [run = m_steps.runRepository, repository] {
                                     if (run)
                                         run(repository);
                                 });
    markAsRunSource(button);
    return button;
}

// The entries keep the candidates' order.
QWidget* WorkspaceToolbar::runMenu()
{
    // The button gets no action of its own; a press opens the menu, and the entries do the
    // running.
    auto* button = toolbarButton(tr("Run"), QStringLiteral("play.fill"), m_state.isProcessing, {});
    markAsRunSource(button);
    // Made a child of the button because setMenu does not take ownership; the menu is deleted with
    // the button at the next rebuild.
    auto* menu = new QMenu(button);
    for (const auto& [repository, title] : m_state.runTargets) {
        QAction* entry = menu->addAction(SystemSymbols::icon(QStringLiteral("play.fill")), title);
        // Each entry keeps its own copy of the repository, so it does not depend on
        // m_state.runTargets after the loop.
        connect(entry, &QAction::triggered, menu, [run = m_steps.runRepository, repository = repository] {
            if (run)
                run(repository);
        });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// Built like the run menu, but it stays enabled while the workspace is processing.
QWidget* WorkspaceToolbar::addMenu()
{
    auto* button = toolbarButton(tr("Add"), QStringLiteral("plus"), false, {});
    auto* menu = new QMenu(button);
    FolderAdditionMenuItems(m_steps.addToFolder).addTo(*menu);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// The project chip needs the branch state and is left out without one; the scope chip is built
// from the reached repositories and is made in each case.
QWidget* WorkspaceToolbar::branchChip(bool ofProject)
{
    if (ofProject)
        return m_branchState ? new BranchButton(m_branchState, m_state.isProjectBusy) : nullptr;
    return new ScopeBranchButton(m_state.reached);
}

} // namespace vosk
