/*
 * Shows the threads list, the integrations page and the New Chat action as tabs, with a second,
 * floating bar laid over the bottom of the same pages. The window's navigation holds the selected
 * tab and the path of open chats: clicks in either bar are written there, and its change signals
 * then bring both bars and the stack into line. Which bar is visible is worked out anew from the
 * tab, the width, selection mode and the path whenever one of them changes. The stack mirrors the
 * path only in the narrow layout, and a guard keeps the wide layout's empty stack from being
 * written back. Running chats feed the badges of both bars.
 */
#include "Screens/Sidebar/ThreadsColumn.h"

#include "Core/RunningChats/RunningChats.h"
#include "Views/Bridges/TabBarSearchTabAction.h"
#include "Views/Controls/MacTabBar.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Style/NoltTint.h"
#include "Screens/Sidebar/ChatNotFoundView.h"
#include "Screens/Sidebar/HideSidebarButton.h"
#include "Screens/Sidebar/IntegrationsTabPage.h"
#include "Screens/Sidebar/NewChatButton.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/SidebarTabBarRules.h"
#include "Screens/Sidebar/ThreadsRouteValues.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Workspace/ProjectActiveChatView.h"
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vosk {

namespace {

// These are positions in the tab widget, so they must match the order of the addTab calls in
// addTabs.
enum TabIndex { threadsIndex = 0, integrationsIndex = 1, newChatIndex = 2 };

const QString threadsSymbol = QStringLiteral("bubble.left.and.bubble.right");
const QString integrationsSymbol = QStringLiteral("puzzlepiece.extension");
const QString newChatSymbol = QStringLiteral("square.and.pencil");
constexpr int floatingNewChatSide = 48;

int runningChatCount()
{
    return int(RunningChats::shared().runningChatIDs().size());
}

} // namespace

ThreadsColumn::ThreadsColumn(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
    ChatView::Environment chatEnvironment, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_navigation(navigation)
    , m_state(state)
    , m_chatEnvironment(std::move(chatEnvironment))
    , m_tabs(new QTabWidget(this))
    , m_threadsRoot(new QWidget)
    , m_threadsRootLayout(new QVBoxLayout(m_threadsRoot))
    , m_threadsStack(new NavigationStack(m_threadsRoot))
    , m_integrations(new IntegrationsTabPage(m_chatEnvironment.integrations, &projects))
    , m_badge(new QLabel)
    , m_floatingBar(nullptr)
    , m_newChatSlot(nullptr)
{
    // m_integrations above is built from the member m_chatEnvironment because the parameter of
    // nearly the same name has already been moved from.
    m_threadsRootLayout->setContentsMargins(0, 0, 0, 0);
    NavigationItem::of(m_threadsRoot)->setTitle(tr("Threads"));
    // The stack needs its page maker before followThreadsPath, at the end of this constructor,
    // hands it a path to show.
    m_threadsStack->setDestination([this](const QVariant& value) { return makeChatPage(value); });
    addTabs();
    // Threads must stay the first item: refreshBadges writes the running count to items[0].
    m_floatingBar = new MacTabBar({{HomeTab::threads, tr("Threads"), threadsSymbol, 0},
                                      {HomeTab::integrations, tr("Integrations"), integrationsSymbol, 0}},
        m_navigation.selectedTab(), makeFloatingBarNewChat(), this);
    m_floatingBar->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    connect(m_floatingBar, &MacTabBar::selectionChanged, this, [this](HomeTab tab) { select(TabSlot::of(tab)); });
    // Connected only after addTabs, because QTabWidget emits currentChanged when its first tab is
    // added, and that would overwrite the navigation's starting tab with threads. The New Chat
    // index is ignored here as it stands for no HomeTab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == threadsIndex || index == integrationsIndex)
            m_navigation.setSelectedTab(index == threadsIndex ? HomeTab::threads : HomeTab::integrations);
    });
    connect(&m_navigation, &WindowNavigation::selectedTabChanged, this, [this](HomeTab tab) {
        // This may come from the tab widget's own change. Setting the index it already has emits
        // nothing, so the exchange between the two ends here.
        m_tabs->setCurrentIndex(tab == HomeTab::threads ? threadsIndex : integrationsIndex);
        m_floatingBar->setSelection(tab);
        refreshBars();
    });
    connect(&m_navigation, &WindowNavigation::threadsPathChanged, this, [this] {
        followThreadsPath();
        refreshBars();
    });
    connect(m_threadsStack, &NavigationStack::pathChanged, this, &ThreadsColumn::followStack);
    connect(&m_state, &SidebarState::selectionChanged, this, &ThreadsColumn::refreshBars);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &ThreadsColumn::refreshBadges);
    // The signals report later changes only, so the starting state is applied by hand. The
    // floating bar must exist by now, as these calls reach into it.
    refreshBadges();
    followThreadsPath();
    refreshBars();
}

ThreadsColumn::~ThreadsColumn() = default;

void ThreadsColumn::addTabs()
{
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(m_threadsStack, SystemSymbols::icon(MacTabButton::filledSymbol(threadsSymbol)), tr("Threads"));
    m_tabs->addTab(
        m_integrations, SystemSymbols::icon(MacTabButton::filledSymbol(integrationsSymbol)), tr("Integrations"));
    // The New Chat tab is an action, so its page is just an empty, filled widget that gives the
    // tab something to belong to.
    auto* newChatPage = new QWidget;
    newChatPage->setAutoFillBackground(true);
    newChatPage->setBackgroundRole(QPalette::Window);
    m_tabs->addTab(newChatPage, SystemSymbols::icon(MacTabButton::filledSymbol(newChatSymbol)), tr("New Chat"));
    m_tabs->setCurrentIndex(m_navigation.selectedTab() == HomeTab::threads ? threadsIndex : integrationsIndex);
    // Tab data and tab buttons are set by index, so the tabs have to be added first. The tab bar
    // becomes the parent of the badge label.
    plainTabBar()->setTabData(newChatIndex, TabBarSearchTabAction::searchTabData);
    plainTabBar()->setTabButton(threadsIndex, QTabBar::RightSide, m_badge);
    m_newChatSlot = new TabBarSearchTabAction(m_threadsRoot);
    m_newChatSlot->update({false, false, [this] { emit newChatRequested(); }, {}});
}

// The wide window's New Chat button: the capsule, at its compact height,
// beside the floating tab bar; the sidebar's arrow points at it.
QWidget* ThreadsColumn::makeFloatingBarNewChat()
{
    auto* button = new NewChatButton(QSize(floatingNewChatSide, floatingNewChatSide), NoltTint::shared());
    connect(button, &NewChatButton::clicked, this, &ThreadsColumn::newChatRequested);
    // The button moves inside the bar on its own, so it is watched in addition to the bar; either
    // one moving makes eventFilter announce a new frame.
    button->installEventFilter(this);
    return button;
}

// The frame is in the window's coordinates. There is none while the bar itself is hidden; isHidden
// stays false when merely an ancestor is not shown.
std::optional<QRect> ThreadsColumn::tabBarNewChatFrame() const
{
    if (m_floatingBar->isHidden())
        return std::nullopt;
    QWidget* button = m_floatingBar->newChatView();
    return QRect(button->mapTo(window(), QPoint(0, 0)), button->size());
}

bool ThreadsColumn::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        emit tabBarNewChatMoved();
        break;
    default:
        break;
    }
    // The event is only observed: the base class returns false, so the watched widget still
    // receives it.
    return QWidget::eventFilter(watched, event);
}

QTabBar* ThreadsColumn::plainTabBar() const
{
    return m_tabs->tabBar();
}

void ThreadsColumn::setRegularWidth(bool isRegular)
{
    if (isRegular == m_isRegular)
        return;
    // Stored before the stack is changed, since followStack reads it: a path change reported while
    // the stack is emptied must already count as wide.
    m_isRegular = isRegular;
    // The wide layout opens chats beside the column, never on its stack.
    followThreadsPath();
    refreshBars();
}

void ThreadsColumn::setThreadsList(QWidget* list)
{
    // Besides saving work, this keeps the delete below from destroying the very list that is being
    // set.
    if (list == m_list)
        return;
    // The column owns the list it shows. Deleting the old one also takes it out of the layout, and
    // a null list leaves the column empty.
    delete m_list.data();
    m_list = list;
    if (list)
        m_threadsRootLayout->addWidget(list);
}

void ThreadsColumn::setHideSidebarAction(std::function<void()> toggle)
{
    // The order matters: the action is passed on here while it is still whole, and moved away in
    // the next line.
    HideSidebarButton::place(m_threadsRoot, toggle);
    m_integrations->setHideSidebarAction(std::move(toggle));
}

TabSlot ThreadsColumn::selection() const
{
    return TabSlot::of(m_navigation.selectedTab());
}

void ThreadsColumn::select(const TabSlot& slot)
{
    // New Chat leaves the selected tab as it was; slot.tab is read only for the other kinds.
    if (slot.kind == TabSlot::Kind::newChat) {
        emit newChatRequested();
        return;
    }
    // Neither bar is touched here: the handler of selectedTabChanged updates them both.
    m_navigation.setSelectedTab(slot.tab);
}

void ThreadsColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFloatingBar();
}

QWidget* ThreadsColumn::makeChatPage(const QVariant& value)
{
    const std::optional<ThreadsRoute> route = ThreadsRouteValues::route(value);
    if (!route)
        return nullptr;
    // The chat's head shows at once; its transcript fills in once read.
    std::shared_ptr<duzudevi::ChatModel> chat
        = duzudevi::ChatStore::shared().model(route->id, duzudevi::HistoryRead::inBackground);
    if (!chat)
        return new ChatNotFoundView;
    ProjectActiveChatView::Options options;
    options.opensFiles = route->opensFiles;
    return new ProjectActiveChatView(m_projects, std::move(chat), std::move(options), InstalledWorkspacePieces::all(),
        m_chatEnvironment);
}

void ThreadsColumn::refreshBars()
{
    // Both bars and the bottom margin are derived from one snapshot, so the room kept free always
    // matches the same state as the bars shown.
    const SidebarTabBarRules::Snapshot snapshot{
        m_navigation.selectedTab(), m_isRegular, m_state.isSelecting(), m_navigation.threadsPath().empty()};
    plainTabBar()->setVisible(SidebarTabBarRules::showsPlainBar(snapshot));
    m_floatingBar->setVisible(SidebarTabBarRules::showsFloatingBar(snapshot));
    m_threadsRootLayout->setContentsMargins(0, 0, 0, SidebarTabBarRules::bottomRoom(snapshot));
    placeFloatingBar();
}

void ThreadsColumn::refreshBadges()
{
    const int running = runningChatCount();
    // No text means no badge, and the label is then hidden as well as emptied.
    const std::optional<QString> text = MacTabButton::badgeText(running);
    m_badge->setText(text.value_or(QString()));
    m_badge->setVisible(text.has_value());
    // The items are changed in a copy and set as a whole, which leaves the titles and symbols as
    // they were.
    QList<MacTabBar::Item> items = m_floatingBar->items();
    items[0].badge = running;
    m_floatingBar->setItems(std::move(items));
}

void ThreadsColumn::placeFloatingBar()
{
    // The bar is in no layout, so it is placed by hand on each resize and refresh. In a column 700
    // high, a bar 60 high starts at y 640. Raising it keeps it above the tab pages it overlaps.
    const int height = m_floatingBar->sizeHint().height();
    m_floatingBar->setGeometry(0, this->height() - height, width(), height);
    m_floatingBar->raise();
}

// A narrow window shows the pushed chats on the stack; a wide one beside it.
void ThreadsColumn::followThreadsPath()
{
    // Only the stack is emptied in the wide layout. The navigation keeps its path, so returning to
    // a narrow width pushes the same chats again.
    m_threadsStack->setPath(m_isRegular ? QVariantList() : ThreadsRouteValues::path(m_navigation.threadsPath()));
}

void ThreadsColumn::followStack()
{
    // The stack is empty here whatever chats are open, and writing that back would wipe the
    // navigation's path.
    if (m_isRegular)
        return;
    m_navigation.setThreadsPath(ThreadsRouteValues::threadsPath(m_threadsStack->path()));
}

} // namespace vosk
