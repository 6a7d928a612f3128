/*
 * Composes the threads column from child widgets and keeps them in step with shared state. Changes
 * to the selection, the filter, the selected tab or the list's entries lead to followEntries() or
 * followSelection(), and both end in layOut(), which works out a SidebarGeometry and places and
 * stacks the children by it. Menu picks are written to SidebarState or SidebarSettings. Opening
 * chats and adding projects is passed on by signal, and an add first records the existing projects
 * so that revealNewProjects() can show the new ones later.
 */
#include "Screens/Sidebar/SidebarContent.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppLinks.h"
#include "Screens/HomeGreeting/DashedArrow.h"
#include "Screens/HomeGreeting/HomeAllowanceButton.h"
#include "Screens/HomeGreeting/HomeAllowanceNote.h"
#include "Screens/HomeGreeting/HomeArrow.h"
#include "Screens/HomeGreeting/HomeGreetingBottle.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Screens/HomeGreeting/HomeGreetingView.h"
#include "Views/Style/NoltTint.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/Sidebar/NewProjectsReveal.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"
#include "Screens/Workspace/HorizontalSizeClass.h"
#include "Screens/Sidebar/MoreMenu.h"
#include "Screens/Sidebar/NewChatButton.h"
#include "Screens/Sidebar/SelectionToolbar.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/SidebarToolbar.h"
#include "Screens/Sidebar/ThreadListView.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include "Storage/ChatModel.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vosk {

SidebarContent::SidebarContent(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
    SidebarSettings& settings, QWidget* parent)
    : SidebarContent(projects, navigation, state, settings, ProjectIconStore::shared(), parent)
{
}

// Members are initialised in the order the header declares them, and that order matters. m_cover
// and m_allowanceNote must exist before makeGreetingArea() uses them. m_greetingView and
// m_greetingBottle are declared ahead of m_greetingArea because makeGreetingArea() assigns them;
// declared after it, their nullptr initialisers would run later and wipe both pointers.
SidebarContent::SidebarContent(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
    SidebarSettings& settings, ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_navigation(navigation)
    , m_state(state)
    , m_settings(settings)
    , m_cover(new HomeGreetingCover(this))
    , m_allowanceNote(new HomeAllowanceNote(bootClockSleep(), this))
    , m_greetingArea(makeGreetingArea())
    , m_toolbar(new SidebarToolbar(
          [this] {
              // m_list is constructed after the toolbar, so this callback must not run before the
              // constructor has got past m_list. It reads everything afresh on each call, so
              // filter and collapse changes need not be pushed into the toolbar.
              const ProjectModels& visible = m_list->visibleProjects();
              MoreMenu::Input input;
              input.filter = m_state.threadsFilter();
              input.hasVisibleProjects = !visible.empty();
              input.someGroupExpanded = SidebarLists::someGroupExpanded(
                  CollapsedThreadGroups::decode(m_settings.collapsedGroupKeys()), visible);
              input.isRegularWidth = isRegularWidth(*this);
              return input;
          },
          AppLinks::communityInvite(), AppLinks::phoneAppStore(), this))
    , m_selectionToolbar(new SelectionToolbar(state, projects, this))
    , m_list(new ThreadListView(projects, navigation, state, settings, *m_cover, icons, this))
    , m_emptyText(new QLabel(this))
    , m_newChat(new NewChatButton(QSize(newChatSide, newChatSide), NoltTint::shared(), this))
    , m_arrow(HomeArrow::make(this))
    , m_allowanceButton(new HomeAllowanceButton(*m_allowanceNote, this))
    , m_reveal(new NewProjectsReveal(state, projects,
          {[this] { return !m_list->visibleProjects().empty(); }, [this] { return m_list->isScrolledToTop(); },
              [this] { m_list->scrollToTop(true); }},
          bootClockSleep(), {}, this))
{
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setFont(TextStyles::font(TextStyle::Footnote, font()));
    setTextColor(m_emptyText, standardColor(StandardColor::secondary, palette()));

    connect(m_list, &ThreadListView::entriesChanged, this, &SidebarContent::followEntries);
    connect(m_list, &ThreadListView::chatOpened, this, &SidebarContent::chatOpened);
    connect(m_list, &ThreadListView::projectChatRequested, this, &SidebarContent::projectChatRequested);
    connect(m_list, &ThreadListView::openInNewWindowRequested, this, &SidebarContent::openInNewWindowRequested);
    connect(m_newChat, &NewChatButton::clicked, this, &SidebarContent::newChatRequested);
    connect(
        m_toolbar, &SidebarToolbar::hideSidebarRequested, this, [this] { m_navigation.setThreadsColumnHidden(true); });
    // The toolbar hands over its menu through this signal once it has made one, and the picks are
    // connected then. A menu made before this connection would stay unwired.
    connect(m_toolbar, &SidebarToolbar::moreMenuMade, this, &SidebarContent::wireMoreMenu);
    connect(m_toolbar, &SidebarToolbar::phoneAppRequested, this,
        [this] { m_state.setPresentedSheet(ListSheet::plain(ListSheet::Kind::otherPlatform)); });
    connect(&m_state, &SidebarState::selectionChanged, this, &SidebarContent::followSelection);
    // The filter decides the wording of the empty text and the tab decides whether the arrow
    // shows, so both need a new layout even when the entries stay the same.
    connect(&m_state, &SidebarState::threadsFilterChanged, this, &SidebarContent::followEntries);
    connect(&m_navigation, &WindowNavigation::selectedTabChanged, this, &SidebarContent::followEntries);

    // Taken from the entries already there. Left false, the first emptying of a list that started
    // with rows would not uncover the greeting.
    m_hadEntries = !m_list->entries().empty();
    followSelection();
}

// The body runs before the QWidget destructor deletes the children, so m_reveal is still alive
// here. m_state is written to as well and must outlive this widget.
SidebarContent::~SidebarContent()
{
    // Projects still held back would stay hidden in the next sidebar.
    m_reveal->cancel();
    m_state.setProjectIDsBeforeAdding(std::nullopt);
}

// Runs inside the constructor's initialiser list, so it may use only members declared before
// m_greetingArea. The view is a child of the area, but the bottle is a child of this widget:
// raise() reorders siblings only, and layOut() has to lift the bottle above m_list.
QWidget* SidebarContent::makeGreetingArea()
{
    auto* area = new QWidget(this);
    auto* layers = new QStackedLayout(area);
    layers->setContentsMargins(0, 0, 0, 0);
    m_greetingView = new HomeGreetingView(*m_cover, HomeGreetingView::systemEnvironment(), area);
    layers->addWidget(m_greetingView);
    // Over the same area as the words, but in front of the list and its top
    // fade, which cover the words only: layOut() raises it above them.
    m_greetingBottle = new HomeGreetingBottle(
        *m_cover, *m_allowanceNote, FreeSips::shared(), NoltTint::shared(), [] { return QDateTime::currentDateTime(); },
        this);
    return area;
}

void SidebarContent::wireMoreMenu(MoreMenu* menu)
{
    connect(menu, &MoreMenu::filterPicked, this, [this](ThreadListFilter filter) {
        m_state.setThreadsFilter(filter);
        // The old scroll position belonged to the previous filter's rows.
        m_list->scrollToTop(false);
    });
    connect(menu, &MoreMenu::groupExpansionPicked, this, [this](bool collapses) {
        // Works on the same decoded keys and visible projects as the toolbar's someGroupExpanded,
        // so the menu's next input reflects what is stored here.
        const QSet<QString> collapsed = CollapsedThreadGroups::decode(m_settings.collapsedGroupKeys());
        const ProjectModels& visible = m_list->visibleProjects();
        m_settings.setCollapsedGroupKeys(
            CollapsedThreadGroups::encode(collapses ? SidebarLists::collapsingAll(collapsed, visible)
                                                    : SidebarLists::expandingAll(collapsed, visible)));
    });
    connect(menu, &MoreMenu::selectPicked, this, [this] {
        // Both selections are emptied before the mode is switched on, so it starts with nothing
        // picked.
        m_state.setSelectedProjectIDs({});
        m_state.setSelectedChatIDs({});
        m_state.setSelecting(true);
    });
    connect(menu, &MoreMenu::openFolderPicked, this, &SidebarContent::addFolder);
    connect(menu, &MoreMenu::addProjectPicked, this, &SidebarContent::addProject);
    connect(menu, &MoreMenu::sheetPicked, this,
        [this](ListSheet::Kind sheet) { m_state.setPresentedSheet(ListSheet::plain(sheet)); });
}

void SidebarContent::addFolder()
{
    // Must come before the signal, here and in addProject(): a directly connected slot runs inside
    // emit, and a project it added would already count among those recorded as present.
    beginAdding(AddProjectChoice::fromPicker(AddProjectPicker::openFolder));
    emit folderPickerRequested();
}

void SidebarContent::addProject(const AddProjectChoice& choice)
{
    beginAdding(choice);
    emit addProjectRequested(choice);
}

void SidebarContent::beginAdding(const AddProjectChoice& choice)
{
    // Counted before anything is added, so adding the very first project reports a project_count
    // of 0.
    ProductAnalyticsManager::capture(AnalyticsEvent::addProjectOpened,
        {{QStringLiteral("project_count"), qlonglong(m_projects.projects().size())},
            {QStringLiteral("github_signed_in"), duzudevi::GitHubAuth::account().has_value()}});
    ProductAnalyticsManager::capture(AnalyticsEvent::addProjectOptionSelected, choice.analyticsProperties());
    recordProjectsBeforeAdding();
}

void SidebarContent::recordProjectsBeforeAdding()
{
    m_reveal->recordProjectsBeforeAdding();
}

void SidebarContent::revealNewProjects(const QSet<QString>& ids)
{
    m_reveal->revealNewProjects(ids);
}

void SidebarContent::handOverAfterFirstPrompt()
{
    // Nothing happens unless a project is open, its path holds a chat, and that chat has a stored
    // model with conversation history.
    const std::optional<OpenedProject>& opened = m_navigation.openedProject();
    if (!opened || opened->path.empty())
        return;
    // A copy, because the reference above points into the navigation, which the calls below
    // change, and the timer needs the ID later.
    const QString chatID = opened->path.back().chatID;
    const auto chat = duzudevi::ChatStore::shared().model(chatID);
    if (!chat || !chat->hasConversationHistory())
        return;
    m_navigation.setSelectedTab(HomeTab::threads);
    m_navigation.setThreadsPath({ThreadsRoute{chatID, false}});
    // On the next turn, unless the person moved to another chat meanwhile.
    QTimer::singleShot(0, this, [this, chatID] {
        // The last chat in the path is compared again: if it is a different one by now, the
        // project stays open. With this as the timer's context, the call is dropped if the widget
        // is destroyed first.
        const std::optional<OpenedProject>& still = m_navigation.openedProject();
        if (still && !still->path.empty() && still->path.back().chatID == chatID)
            m_navigation.setOpenedProject(std::nullopt);
    });
}

// Differs from the list having no entries. layOut() shows the empty text when there are no entries
// but this is false, so the text and the arrow never appear together.
bool SidebarContent::nothingToList() const
{
    return SidebarLists::nothingToList(m_list->visibleProjects(), m_list->listsLooseChats());
}

// Leaves selection mode out; layOut() adds that condition, so this can be true while the arrow is
// hidden.
bool SidebarContent::showsArrow() const
{
    return m_navigation.selectedTab() == HomeTab::threads && nothingToList();
}

QString SidebarContent::emptyTextFor(ThreadListFilter filter)
{
    // Without a default case the compiler can warn when a filter is added without a text. A value
    // outside the enum gets the empty string below.
    switch (filter) {
    case ThreadListFilter::all:
        return QStringLiteral("No Threads");
    case ThreadListFilter::chats:
        return QStringLiteral("No Chats");
    case ThreadListFilter::projects:
        return QStringLiteral("No Projects");
    }
    return {};
}

void SidebarContent::followEntries()
{
    const bool hasEntries = !m_list->entries().empty();
    // The greeting comes back uncovered when the list empties.
    if (m_hadEntries && !hasEntries)
        m_cover->setProgress(0);
    // Updated after the comparison, so only the step from some entries to none resets the cover;
    // further calls with an empty list leave its progress alone.
    m_hadEntries = hasEntries;
    layOut();
}

void SidebarContent::followSelection()
{
    m_toolbar->setVisible(!m_state.isSelecting());
    layOut();
}

void SidebarContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void SidebarContent::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

// The function is kept and called on each layOut(), so whatever it captures must stay valid until
// it is replaced or this widget goes. An empty function counts as no tab bar button. Its answer is
// not watched, hence followTabBarNewChat().
void SidebarContent::setTabBarNewChat(std::function<std::optional<QRect>()> frameInWindow)
{
    m_tabBarNewChat = std::move(frameInWindow);
    layOut();
}

void SidebarContent::layOut()
{
    const bool wide = isRegularWidth(*this);
    const bool selecting = m_state.isSelecting();
    m_toolbar->setHideSidebarShown(wide);
    QWidget* topBar = selecting ? m_selectionToolbar->topBar() : m_toolbar;
    // Either bar takes the same height, so that nothing below moves when selection mode starts or ends.
    const int toolbarHeight
        = std::max(m_toolbar->sizeHint().height(), m_selectionToolbar->topBar()->sizeHint().height());
    topBar->setGeometry(0, 0, width(), toolbarHeight);
    // Delete stands at the bottom, where the list ends above it.
    const int bottomBarHeight = selecting ? m_selectionToolbar->bottomBar()->sizeHint().height() : 0;
    // Outside selection mode the height is 0, so the bar takes no room and the list reaches the
    // bottom edge.
    m_selectionToolbar->bottomBar()->setGeometry(0, height() - bottomBarHeight, width(), bottomBarHeight);

    // The safe areas keep their default of 0, so the toolbar's height alone forms the top inset.
    SidebarGeometry::Input input;
    input.height = height();
    // The toolbar lies over the top of the content, as a safe area would.
    input.threadsTopInset = toolbarHeight;
    input.greetingLineHeight
        = HomeGreetingLayout::standardLineHeight * HomeGreetingLayout::textScale(QApplication::font());
    input.isRegularWidth = wide;
    m_geometry = SidebarGeometry::of(input);

    // Without a height the geometry has nothing to place, so the greeting, list and empty text
    // stay hidden.
    const bool hasHeight = height() > 0;
    const bool hasEntries = !m_list->entries().empty();
    m_greetingArea->setVisible(hasHeight);
    const QRect greeting(0, int(std::round(m_geometry.topInset)), width(), int(std::round(m_geometry.band)));
    m_greetingArea->setGeometry(greeting);
    m_greetingBottle->setVisible(hasHeight);
    m_greetingBottle->setGeometry(greeting);

    m_list->setVisible(hasHeight && hasEntries);
    const int listTop = int(std::round(m_geometry.listTop));
    // In a very low widget the bars and listTop can exceed the height; the clamp prevents a
    // negative size.
    m_list->setGeometry(0, listTop, width(), std::max(0, height() - bottomBarHeight - listTop));
    m_list->setEdge(m_geometry.edge);
    m_list->setCoverDistance(m_geometry.coverDistance);
    // The frame starts at listTop while the first row rests at listStart. With those at 45.6 and
    // 376, the list leaves 330 pixels of room above its rows, which scrolling uses up to cover the
    // greeting.
    m_list->setTopOffset(int(std::round(m_geometry.listTopOffset())));

    const bool showsEmptyText = hasHeight && !hasEntries && !nothingToList();
    m_emptyText->setVisible(showsEmptyText);
    m_emptyText->setText(emptyTextFor(m_state.threadsFilter()));
    // Must follow setText(), so that the label is sized for the new wording.
    m_emptyText->adjustSize();
    m_emptyText->move(30, int(std::round(m_geometry.listStart)));

    const std::optional<QRect> tabBarNewChat = m_tabBarNewChat ? m_tabBarNewChat() : std::nullopt;
    const QPoint ownNewChat(width() - newChatSide - newChatMargin, height() - newChatSide - newChatMargin);
    m_newChat->move(ownNewChat);
    // The tab bar's frame is in window coordinates and is mapped into this widget's. Otherwise the
    // button's own geometry is used, which is why it is moved first: in a widget of 400 by 800 it
    // stands at 336, 736.
    const QRect newChat = tabBarNewChat ? QRect(mapFrom(window(), tabBarNewChat->topLeft()), tabBarNewChat->size())
                                        : m_newChat->geometry();
    // The arrow hangs over the button's top, centred, then moved up and left.
    const QRectF arrow(
        QPointF(newChat.x() + newChat.width() / 2.0 - HomeArrow::size.width() / 2, newChat.y()) + HomeArrow::offset,
        HomeArrow::size);
    // Rounds outwards, so the whole fractional frame fits inside.
    m_arrow->setGeometry(arrow.toAlignedRect());
    // Selection mode puts its own bar where New Chat stands.
    m_newChat->setVisible(!selecting && !tabBarNewChat);
    m_arrow->setVisible(!selecting && showsArrow());
    // Each raise() goes above the one before, so the order of these calls is the stacking order:
    // bottle, arrow, New Chat, top bar, bottom bar.
    m_greetingBottle->raise();
    m_arrow->raise();
    m_newChat->raise();
    topBar->raise();
    m_selectionToolbar->bottomBar()->raise();
}

} // namespace vosk
