/*
 * Shows a long list with widgets only for the entries in or near the viewport, reusing those that
 * scroll away. rebuild() makes entries from the stores, relayout() gives them positions,
 * placeRows() matches widgets to the positions, and blurRowsInFade() swaps the rows under the fade
 * for painted, blurred pictures. The vertical scroll bar holds the scroll position, which drives
 * both the placing and the greeting cover's progress. Taps do not touch the rows directly: they
 * change the sidebar's state or settings, or emit a signal, and the change comes back through the
 * connections made in the constructor.
 */
#include "Screens/Sidebar/ThreadListView.h"

#include "Core/RunningChats/RunningChats.h"
#include "Views/Animation/ReducedMotion.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Views/Animation/Motion.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"
#include "Screens/Workspace/HorizontalSizeClass.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/ThreadGroupHeader.h"
#include "Screens/Sidebar/ThreadListEntries.h"
#include "Screens/Sidebar/ThreadListPagingButton.h"
#include "Screens/Sidebar/ThreadListRowContents.h"
#include "Screens/Sidebar/ThreadListTopFade.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vosk {

namespace {

// The kind's number keeps rows apart that share a name: the header of project "a" has the key
// "0:a", its "more" row "2:a", and a chat with the id "a" has "1:a".
QString blurKey(const ThreadListEntry::ID& id)
{
    const QString name = id.group() ? id.group()->key() : id.chatID();
    return QString::number(int(id.kind())) + QLatin1Char(':') + name;
}

// remove() tells whether the member was there, so one lookup settles both cases: {a, b} with b
// gives {a}, and with c gives {a, b, c}. The set is taken by value, so the caller's own stays as
// it was.
QSet<QString> withMemberToggled(QSet<QString> members, const QString& member)
{
    if (!members.remove(member))
        members.insert(member);
    return members;
}

} // namespace

ThreadListView::ThreadListView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
    SidebarSettings& settings, HomeGreetingCover& cover, ProjectIconStore& icons, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_projects(projects)
    , m_navigation(navigation)
    , m_state(state)
    , m_settings(settings)
    , m_cover(cover)
    , m_icons(icons)
    , m_scrollToTop(new QVariantAnimation(this))
    , m_slide(new QVariantAnimation(this))
    , m_topFade(new ThreadListTopFade(cover, {}, this))
{
    setFrameShape(QFrame::NoFrame);
    // The bar is hidden, yet it stays in use: its value is the scroll position that the rows are
    // placed from.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    m_topFade->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_scrollToTop->setDuration(scrollToTopMilliseconds);
    m_scrollToTop->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollToTop, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    m_slide->setStartValue(0.0);
    // The animated value is the time in seconds, running evenly from 0 to the moment the spring
    // has settled over just that many milliseconds. slideOffset() feeds it to the spring curve, so
    // no easing may be set here.
    m_slide->setEndValue(Motion::springSettlingSeconds(changeResponse, changeDamping));
    m_slide->setDuration(int(std::ceil(1000 * Motion::springSettlingSeconds(changeResponse, changeDamping))));
    connect(m_slide, &QVariantAnimation::valueChanged, this, &ThreadListView::placeRows);
    // Clearing the distances before the last placement puts each row exactly at its resting place,
    // whatever small remainder the spring had left. Qt emits finished at the natural end and not
    // on stop(), which is why slideRowsFrom() clears them itself.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        m_slideFrom.clear();
        placeRows();
    });

    // Each scroll action of the user starts this timer over, so settleAtTop() runs once the
    // scrolling has paused.
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMilliseconds);
    connect(&m_idle, &QTimer::timeout, this, &ThreadListView::settleAtTop);
    // One timer for every row's "5m ago"; it changes no entry.
    m_minute.setInterval(60'000);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        const duzudevi::Date now = duzudevi::Date::now();
        for (QWidget* row : std::as_const(m_rows)) {
            if (auto* chatRow = qobject_cast<ChatListRow*>(row))
                chatRow->setNow(now);
        }
    });
    m_minute.start();

    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ThreadListView::followScroll);
    // actionTriggered comes from the user's scrolling and not from setValue(), so the animation to
    // the top does not stop itself here, and m_hasScrolledList tells a user's scroll from one made
    // by the code.
    connect(bar, &QScrollBar::actionTriggered, this, [this] {
        m_hasScrolledList = true;
        m_scrollToTop->stop();
        m_idle.start();
    });

    connect(&duzudevi::ChatStore::shared(), &duzudevi::ChatStore::threadsChanged, this, &ThreadListView::rebuild);
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &ThreadListView::rebuild);
    connect(&m_settings, &SidebarSettings::collapsedGroupKeysChanged, this, &ThreadListView::rebuild);
    connect(&m_state, &SidebarState::threadsFilterChanged, this, &ThreadListView::rebuild);
    connect(&m_state, &SidebarState::groupsShowingAllChanged, this, &ThreadListView::rebuild);
    connect(&m_state, &SidebarState::projectIDsBeforeAddingChanged, this, &ThreadListView::rebuild);
    // The signals from here on change what rows show but not which entries there are, so the rows
    // on screen are filled again without a new layout.
    connect(&m_state, &SidebarState::selectionChanged, this, &ThreadListView::refreshRows);
    connect(&m_navigation, &WindowNavigation::threadsPathChanged, this, &ThreadListView::refreshRows);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &ThreadListView::refreshRows);
    connect(&UnreadChatsStore::shared(), &UnreadChatsStore::unseenChatsChanged, this, &ThreadListView::refreshRows);
    connect(&UnreadChatsStore::shared(), &UnreadChatsStore::pausedChatsChanged, this, &ThreadListView::refreshRows);

    rebuild();
}

ThreadListView::~ThreadListView() = default;

void ThreadListView::rebuild()
{
    // Headers that go out of view still point at their projects until they are released.
    const ProjectModels previousProjects = std::exchange(
        m_visibleProjects, SidebarLists::visibleProjects(m_projects.projects(), m_state.projectIDsBeforeAdding()));
    // Read and dropped within this call: the store does not change meanwhile.
    std::vector<duzudevi::ListedChat> listedChats = duzudevi::ChatStore::shared().listedChatsWithContent();
    m_collapsedKeys = CollapsedThreadGroups::decode(m_settings.collapsedGroupKeys());
    m_chatCounts = SidebarLists::chatCountsByGroup(listedChats);
    m_listsLooseChats = SidebarLists::listsLooseChats(listedChats);

    ThreadListEntries::Input input;
    input.projects = SidebarLists::entryProjects(m_visibleProjects);
    input.chats = std::move(listedChats);
    input.collapsedKeys = m_collapsedKeys;
    input.showingAllKeys = m_state.groupsShowingAll();
    input.filter = m_state.threadsFilter();
    // Where the rows on screen stand now, so that those that stay can slide.
    QHash<ThreadListEntry::ID, int> previousTops;
    // y() includes the offset of a slide still under way, so a change in the middle of one
    // continues from where the row is seen rather than from where it was heading.
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        previousTops.insert(row.key(), row.value()->y());
    // placeRows() indexes m_entries with positions from m_layout, so the two must match in length:
    // relayout() has to follow before any row is placed.
    m_entries = ThreadListEntries::build(input);
    ++m_entryBuildCount;

    // The order matters. The slide measures against the new layout, and placeRows() fills only
    // rows it has just taken on, so refreshRows() must still bring the rows that stayed up to
    // date. It also points headers at the current projects before previousProjects lets go of the
    // old ones.
    relayout();
    slideRowsFrom(previousTops);
    refreshRows();
    emit entriesChanged();
}

void ThreadListView::relayout()
{
    std::vector<ThreadListEntry::Kind> kinds;
    kinds.reserve(m_entries.size());
    for (const ThreadListEntry& entry : m_entries)
        kinds.push_back(entry.kind());
    m_layout = ThreadListLayout(kinds, measureKindHeights(), m_topOffset);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
    // For content 180 high in a viewport of 100 the range is 0 to 80; shorter content gives 0 to
    // 0. A smaller range can lower the value and so place rows at once through followScroll(),
    // hence m_layout is set before. If the value stays, no signal comes, and the call below does
    // the placing.
    bar->setRange(0, std::max(0, m_layout.contentHeight() - viewport()->height()));
    placeRows();
}

void ThreadListView::placeRows()
{
    const int offset = verticalScrollBar()->value();
    // The overscan keeps rows ready above and below the viewport, so a short scroll moves widgets
    // that are already filled.
    const auto [first, last] = m_layout.rowsMeeting(offset - overscan, offset + viewport()->height() + overscan);
    QSet<ThreadListEntry::ID> wanted;
    wanted.reserve(last - first);
    for (int index = first; index < last; ++index)
        wanted.insert(m_entries[size_t(index)].id());
    // keys() is a copy, which lets releaseRow() take rows out of m_rows during the loop. Releasing
    // comes before acquiring so that a widget freed at one edge can serve at the other in the same
    // pass.
    for (const ThreadListEntry::ID& id : m_rows.keys()) {
        if (!wanted.contains(id))
            releaseRow(id);
    }
    for (int index = first; index < last; ++index) {
        const ThreadListEntry& entry = m_entries[size_t(index)];
        QWidget* row = m_rows.value(entry.id());
        // Rows that stay are only moved. Filling them again on each scroll step would drop their
        // pictures and force new ones to be taken.
        if (!row) {
            row = acquireRow(entry);
            apply(row, entry);
        }
        row->setGeometry(rowRectInViewport(index).translated(0, slideOffset(entry.id())));
    }
    // Runs after the whole loop because blurring is decided from the geometry the rows have just
    // been given.
    blurRowsInFade();
    m_topFade->raise();
}

void ThreadListView::blurRowsInFade()
{
    // Taking a row's picture may lay out the window and place the rows again
    // from inside this pass; the pass then starts over on the new places, so
    // that no row is hidden or drawn where it no longer stands.
    if (m_isBlurring) {
        m_rowsPlacedWhileBlurring = true;
        return;
    }
    const QScopedValueRollback blurring(m_isBlurring, true);
    do {
        m_rowsPlacedWhileBlurring = false;
        takePicturesOfRowsInFade();
    } while (m_rowsPlacedWhileBlurring);
    drawRowsInFadeBlurred();
}

// The row's vertical middle sets the radius: a row at 20 with height 40 is judged at 40. The
// geometry includes the slide offset, so the blur changes as a row slides through the fade.
double ThreadListView::blurRadius(const QWidget* row) const
{
    const QRect frame = row->geometry();
    return m_topFade->edge().rowBlurRadius(0, frame.top() + frame.height() / 2.0, m_cover.progress());
}

// Decided from the geometry and m_absentRows and not from the row's own visibility, since blurred
// rows are themselves hidden. A radius under 0.5 rounds to 0 and counts as sharp. QRect's bottom
// is top + height - 1, so a row at -40 with height 40 ends at -1 and is unseen.
ThreadListView::FadeLook ThreadListView::fadeLook(const ThreadListEntry::ID& id, const QWidget* row) const
{
    if (!isVisible() || m_absentRows.contains(id) || std::lround(blurRadius(row)) < 1)
        return FadeLook::sharp;
    // Rows kept above the viewport are not seen: nothing to blur.
    return row->geometry().bottom() < 0 ? FadeLook::unseen : FadeLook::blurred;
}

void ThreadListView::takePicturesOfRowsInFade()
{
    // Over a copy of the keys: taking a picture may make or release rows.
    for (const ThreadListEntry::ID& id : m_rows.keys()) {
        QWidget* row = m_rows.value(id);
        // One sharp picture serves at any radius, so scrolling blurs it anew without another grab.
        // It stays until apply(), releaseRow() or a palette change drops it. The row can be null
        // here when an earlier grab led to its release.
        if (!row || fadeLook(id, row) != FadeLook::blurred || !m_pictures.value(id).isNull())
            continue;
        // grab() renders the widget even while it is hidden, as a row already shown blurred is.
        const QImage picture = row->grab().toImage();
        // Rows placed again meanwhile may stand elsewhere or show another entry.
        if (m_rowsPlacedWhileBlurring)
            return;
        m_pictures.insert(id, picture);
    }
}

void ThreadListView::drawRowsInFadeBlurred()
{
    m_blurredRows.clear();
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row) {
        const QString key = blurKey(row.key());
        switch (fadeLook(row.key(), row.value())) {
        case FadeLook::sharp:
            m_blurCache.forget(key);
            // A row that leaves the fade gets its widget back, but a header whose project is gone
            // has to stay hidden.
            row.value()->setVisible(!m_absentRows.contains(row.key()));
            break;
        case FadeLook::unseen:
            m_blurCache.forget(key);
            row.value()->hide();
            break;
        case FadeLook::blurred:
            // The widget gives way to its picture, which paintEvent() draws in the same place.
            row.value()->hide();
            m_blurredRows.push_back({row.value()->geometry(),
                m_blurCache.blurred(key, m_pictures.value(row.key()), blurRadius(row.value()))});
            break;
        }
    }
    // Asked for even when no row is blurred any more, so that pictures drawn before are cleared
    // away.
    viewport()->update();
}

void ThreadListView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // While the list is not visible fadeLook() calls every row sharp, so the choice has to be made
    // again now.
    blurRowsInFade();
}

void ThreadListView::paintEvent(QPaintEvent*)
{
    if (m_blurredRows.empty())
        return;
    // QAbstractScrollArea passes the viewport's paint events to this handler, so the painter must
    // open on the viewport and not on the list itself.
    QPainter painter(viewport());
    for (const BlurredRow& row : m_blurredRows)
        painter.drawImage(row.rect.topLeft(), row.image);
}

void ThreadListView::refreshRows()
{
    for (const ThreadListEntry& entry : m_entries) {
        // Entries outside the placed range have no widget and are skipped; placeRows() fills them
        // when they come near.
        if (QWidget* row = m_rows.value(entry.id()))
            apply(row, entry);
    }
    // apply() has dropped the pictures of the rows it filled, so those in the fade need new ones.
    blurRowsInFade();
}

QRect ThreadListView::rowRectInViewport(int index) const
{
    // From content to viewport coordinates: a row at 500 stands at 50 when the list is scrolled by
    // 450.
    return m_layout.rowRect(index, viewport()->width()).translated(0, -verticalScrollBar()->value());
}

void ThreadListView::releaseRow(const ThreadListEntry::ID& id)
{
    // The id must belong to a placed row, since the result is used unchecked. It must also not
    // refer to the key inside m_rows, which take() removes while the id is still needed below.
    QWidget* row = m_rows.take(id);
    row->hide();
    m_pictures.remove(id);
    m_absentRows.remove(id);
    m_blurCache.forget(blurKey(id));
    // The widget's own type picks the pool, as the entry may no longer exist. What is none of the
    // three types is the plain label of an empty group, so a further kind of row needs its own
    // branch before the last cast.
    if (auto* chatRow = qobject_cast<ChatListRow*>(row))
        m_freeChatRows.push_back(chatRow);
    else if (auto* header = qobject_cast<ThreadGroupHeader*>(row)) {
        // A project that leaves the list may be gone soon after.
        header->setProject(nullptr);
        m_freeHeaders.push_back(header);
    } else if (auto* paging = qobject_cast<ThreadListPagingButton*>(row))
        m_freePagingButtons.push_back(paging);
    else
        m_freeEmptyLabels.push_back(static_cast<QLabel*>(row));
}

namespace {

// A reused widget still holds what it showed for its former entry, so the caller must fill it
// before it is seen.
template <typename Row, typename Make> Row* reuseOrMake(std::vector<Row*>& free, Make make)
{
    if (free.empty())
        return make();
    Row* row = free.back();
    free.pop_back();
    return row;
}

} // namespace

QWidget* ThreadListView::acquireRow(const ThreadListEntry& entry)
{
    QWidget* row = nullptr;
    switch (entry.kind()) {
    case ThreadListEntry::Kind::header:
        row = reuseOrMake(m_freeHeaders, [this] { return makeHeader(); });
        break;
    case ThreadListEntry::Kind::chat:
        row = reuseOrMake(m_freeChatRows, [this] { return makeChatRow(); });
        break;
    case ThreadListEntry::Kind::more:
    case ThreadListEntry::Kind::less:
        row = reuseOrMake(m_freePagingButtons, [this] { return makePagingButton(); });
        break;
    case ThreadListEntry::Kind::empty:
        row = reuseOrMake(m_freeEmptyLabels, [this] { return makeEmptyLabel(); });
        break;
    }
    m_rows.insert(entry.id(), row);
    // Needed for both sources: pooled rows were hidden on release, and a child made under a
    // visible parent starts hidden. It comes before apply(), which may hide a header again.
    row->show();
    return row;
}

void ThreadListView::apply(QWidget* row, const ThreadListEntry& entry)
{
    // The picture shows the content from before, so it goes whenever the row is filled.
    m_pictures.remove(entry.id());
    const bool isSelecting = m_state.isSelecting();
    const ThreadListRowContents::Context context{
        m_projects,
        RunningChats::shared(),
        UnreadChatsStore::shared(),
        isSelecting,
        m_state.selectedProjectIDs(),
        m_state.selectedChatIDs(),
        isWide() && !isSelecting ? lastChatID(m_navigation.threadsPath()) : std::nullopt,
    };

    switch (entry.kind()) {
    case ThreadListEntry::Kind::header: {
        auto* header = static_cast<ThreadGroupHeader*>(row);
        const std::optional<QString>& projectID = entry.group()->projectID;
        const auto project = projectID ? m_projects.project(*projectID) : nullptr;
        // A project the manager no longer knows draws nothing.
        header->setVisible(project != nullptr);
        if (!project) {
            // The mark outlasts this call: it keeps the header out of the blurring and stops
            // drawRowsInFadeBlurred() from showing it again.
            m_absentRows.insert(entry.id());
            return;
        }
        m_absentRows.remove(entry.id());
        // The header gets a bare pointer that does not keep the project alive. That is why
        // releaseRow() sets it to null and rebuild() holds the previous projects until its end.
        header->setProject(project.get());
        // projectID can be dereferenced here because a project was found, and one is looked up
        // only when there is an id.
        header->setContent(ThreadListRowContents::header(
            *project, listedChatCount(projectID), !m_collapsedKeys.contains(*projectID), context));
        return;
    }
    case ThreadListEntry::Kind::chat:
        static_cast<ChatListRow*>(row)->setContent(ThreadListRowContents::chat(*entry.thread(), context));
        return;
    case ThreadListEntry::Kind::more:
    case ThreadListEntry::Kind::less:
        static_cast<ThreadListPagingButton*>(row)->setEntry(
            entry.kind(), *entry.group(), listedChatCount(entry.group()->projectID));
        return;
    case ThreadListEntry::Kind::empty:
        return;
    }
}

ChatListRow* ThreadListView::makeChatRow()
{
    ++m_rowWidgetsMade;
    auto* row = new ChatListRow({}, duzudevi::Date::now(), viewport());
    // The handlers read the chat's id from the row when the signal arrives. Capturing the id now
    // would be wrong after the widget is reused for another chat.
    connect(row, &ChatListRow::clicked, this, [this, row] { tapChat(row->content().chatID); });
    connect(row, &ChatListRow::openInNewWindowRequested, this,
        [this, row] { emit openInNewWindowRequested(row->content().chatID); });
    connect(row, &ChatListRow::renameRequested, this, [this, row] {
        const auto thread = duzudevi::ChatStore::shared().thread(row->content().chatID);
        // The store's title is preferred over the one in the row; the row's serves when the store
        // no longer has the chat.
        m_state.setRenameText(thread ? thread->title : row->content().title);
        m_state.setChatToRename(row->content().chatID);
    });
    connect(row, &ChatListRow::deleteRequested, this, [this, row] { m_state.setChatToDelete(row->content().chatID); });
    return row;
}

ThreadGroupHeader* ThreadListView::makeHeader()
{
    ++m_rowWidgetsMade;
    auto* header = new ThreadGroupHeader(nullptr, {}, m_icons, viewport());
    connect(header, &ThreadGroupHeader::tapped, this, [this, header] { tapHeader(header->content().projectID); });
    connect(header, &ThreadGroupHeader::newChatRequested, this,
        [this, header] { emit projectChatRequested(header->content().projectID, false); });
    connect(header, &ThreadGroupHeader::openFilesRequested, this,
        [this, header] { emit projectChatRequested(header->content().projectID, true); });
    connect(header, &ThreadGroupHeader::removeRequested, this, [this, header] {
        // The project is set before the confirmation is shown, so the confirmation finds it in
        // place.
        m_state.setProjectToDelete(header->content().projectID);
        m_state.setShowingDeleteConfirmation(true);
    });
    return header;
}

ThreadListPagingButton* ThreadListView::makePagingButton()
{
    ++m_rowWidgetsMade;
    auto* button = new ThreadListPagingButton(viewport());
    connect(button, &ThreadListPagingButton::clicked, this, [this, button] {
        // A copy is changed and handed back whole; groupsShowingAllChanged then leads to
        // rebuild(), which swaps the "more" and "less" entries. The button itself changes nothing
        // in the list.
        QSet<QString> showingAll = m_state.groupsShowingAll();
        if (button->kind() == ThreadListEntry::Kind::more)
            showingAll.insert(button->group().key());
        else
            showingAll.remove(button->group().key());
        m_state.setGroupsShowingAll(std::move(showingAll));
    });
    return button;
}

QLabel* ThreadListView::makeEmptyLabel()
{
    ++m_rowWidgetsMade;
    auto* label = new QLabel(QStringLiteral("No Threads"), viewport());
    label->setObjectName(QStringLiteral("emptyGroup"));
    label->setFont(TextStyles::font(TextStyle::Footnote, font()));
    setTextColor(label, standardColor(StandardColor::secondary, palette()));
    label->setContentsMargins(12, 4, 12, 4);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

ThreadListLayout::KindHeights ThreadListView::measureKindHeights()
{
    if (m_kindHeights)
        return *m_kindHeights;
    // Every row of a kind has the same height at one font, so one
    // measurement of each serves the whole list.
    ThreadListLayout::KindHeights heights;
    // The samples have no parent and would take the application's font, so each is given the
    // list's. They are measured without content, which holds only as long as a row's height does
    // not depend on what it shows.
    ChatListRow chatRow({}, duzudevi::Date::now());
    chatRow.setFont(font());
    heights.chat = chatRow.sizeHint().height();
    ThreadGroupHeader header(nullptr, {}, m_icons);
    header.setFont(font());
    heights.header = header.sizeHint().height();
    ThreadListPagingButton paging;
    paging.setFont(font());
    heights.paging = paging.sizeHint().height();
    std::unique_ptr<QLabel> empty(makeEmptyLabel());
    // makeEmptyLabel() counts each label it makes; this one is only measured and then deleted, so
    // it is taken off the count of row widgets.
    --m_rowWidgetsMade;
    heights.empty = empty->sizeHint().height();
    // Kept until a font change resets it, so later layouts measure no widget.
    m_kindHeights = heights;
    return heights;
}

void ThreadListView::tapHeader(const QString& projectID)
{
    if (!m_state.isSelecting()) {
        // m_collapsedKeys is left alone here. The new set goes to the settings, and rebuild()
        // reads it back from there when they report the change.
        const QSet<QString> collapsed = CollapsedThreadGroups::toggled(m_collapsedKeys, projectID);
        m_settings.setCollapsedGroupKeys(CollapsedThreadGroups::encode(collapsed));
        return;
    }
    const auto project = m_projects.project(projectID);
    // A project a running chat works in cannot be removed, so it is not ticked.
    if (!project || RunningChats::shared().runningChatReaches(project->url(), std::nullopt))
        return;
    m_state.setSelectedProjectIDs(withMemberToggled(m_state.selectedProjectIDs(), projectID));
}

void ThreadListView::tapChat(const QString& chatID)
{
    if (m_state.isSelecting()) {
        // A running chat cannot be removed, so it is not ticked.
        if (!RunningChats::shared().isRunning(chatID))
            m_state.setSelectedChatIDs(withMemberToggled(m_state.selectedChatIDs(), chatID));
        return;
    }
    emit chatOpened(chatID);
}

int ThreadListView::listedChatCount(const std::optional<QString>& projectID) const
{
    // A group without listed chats has no key in the table and counts 0.
    return m_chatCounts.value(projectID.value_or(ThreadListEntry::Group::noProjectKey));
}

bool ThreadListView::isWide() const
{
    return isRegularWidth(*this);
}

void ThreadListView::setTopOffset(int offset)
{
    if (offset == m_topOffset)
        return;
    m_topOffset = offset;
    relayout();
    // Until the user has scrolled, the list stays at its top while the room above it changes;
    // afterwards the position is left to them.
    if (!m_hasScrolledList)
        scrollToTop(false);
}

void ThreadListView::setCoverDistance(double distance)
{
    // At least 1, because scroll values are divided by it. With a distance of 200, a scroll of 50
    // gives the cover a progress of 0.25.
    m_coverDistance = std::max(1.0, distance);
    m_cover.setProgress(verticalScrollBar()->value() / m_coverDistance);
}

void ThreadListView::setEdge(ThreadListEdge edge)
{
    if (edge == m_topFade->edge())
        return;
    m_topFade->setEdge(edge);
    // The new edge can need a taller widget and moves where rows blur, so both are worked out
    // again along with the fade.
    placeTopFade();
    blurRowsInFade();
}

void ThreadListView::placeTopFade()
{
    // Tall enough for the fade at any cover; it draws its current heights.
    double height = 0;
    // Measured at both ends of the progress: 60 + 20 at 0 and 30 + 40 at 1 give a height of 80.
    // The widget then need not be resized as the cover moves.
    for (const double progress : {0.0, 1.0}) {
        const ThreadListEdge::Fade fade = m_topFade->edge().fade(progress);
        height = std::max(height, fade.bandHeight + fade.gradientHeight);
    }
    m_topFade->setGeometry(0, 0, width(), int(std::ceil(height)));
}

void ThreadListView::slideRowsFrom(const QHash<ThreadListEntry::ID, int>& previousTops)
{
    m_slide->stop();
    m_slideFrom.clear();
    // relayout() has already placed the rows, so without a slide there is nothing further to
    // animate.
    if (!isVisible() || ReducedMotion::shared().isOn())
        return;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        const auto previous = previousTops.constFind(m_entries[index].id());
        // An entry that had no widget before has no place to come from and appears where it
        // belongs.
        if (previous == previousTops.cend())
            continue;
        // How far the row was from its new resting place: seen at 120 and now resting at 80, it
        // starts with an offset of 40 that shrinks to 0.
        const int from = *previous - rowRectInViewport(int(index)).top();
        if (from != 0)
            m_slideFrom.insert(previous.key(), from);
    }
    if (m_slideFrom.isEmpty())
        return;
    m_slide->start();
    // Puts the rows back at their former tops at once, so the new places are not painted before
    // the slide begins.
    placeRows();
}

int ThreadListView::slideOffset(const ThreadListEntry::ID& id) const
{
    const auto from = m_slideFrom.constFind(id);
    if (from == m_slideFrom.cend())
        return 0;
    const double seconds = m_slide->currentValue().toDouble();
    // With 40 to cover and the spring at 0.75, the row is still 10 from its place.
    return int(std::lround(*from * (1 - Motion::springProgress(seconds, changeResponse, changeDamping))));
}

bool ThreadListView::isSlidingRows() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

bool ThreadListView::isScrollingToTop() const
{
    return m_scrollToTop->state() == QAbstractAnimation::Running;
}

void ThreadListView::scrollToTop(bool animated)
{
    // An animation still running would go on setting the bar's value against the jump or the new
    // run.
    m_scrollToTop->stop();
    QScrollBar* bar = verticalScrollBar();
    if (!animated || bar->value() == 0) {
        bar->setValue(0);
        return;
    }
    m_scrollToTop->setStartValue(bar->value());
    m_scrollToTop->setEndValue(0);
    m_scrollToTop->start();
}

void ThreadListView::followScroll(int value)
{
    // One pixel off still counts as the top, the same tolerance settleAtTop() goes by.
    m_isScrolledToTop = value <= 1;
    m_cover.setProgress(value / m_coverDistance);
    placeRows();
}

void ThreadListView::settleAtTop()
{
    // A scroll that ends within a pixel of the top rests exactly at it.
    if (m_isScrolledToTop && verticalScrollBar()->value() != 0)
        verticalScrollBar()->setValue(0);
}

void ThreadListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeTopFade();
    // Row widths and the scroll range both follow the viewport's size, so a resize needs the full
    // layout and not just a new placing.
    relayout();
    const bool wide = isWide();
    // Of what the rows show, only the open chat's mark depends on the width class, so they are
    // filled again only when that class changes.
    if (wide != m_wasWide) {
        m_wasWide = wide;
        refreshRows();
    }
}

void ThreadListView::scrollContentsBy(int, int)
{
    // Rows are placed from the table on every scroll step (followScroll).
}

bool ThreadListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A tap on the empty band above the first row takes the list back up.
        const auto* press = static_cast<QMouseEvent*>(event);
        // The press is compared in content coordinates: with 200 of room above the first row and a
        // scroll of 150, a press at 30 lies at 180 and so in the empty band.
        const int contentY = int(press->position().y()) + verticalScrollBar()->value();
        if (contentY < m_topOffset && !m_isScrolledToTop) {
            scrollToTop(true);
            // Returning true uses the press up; at the top already, it goes on to the base class.
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ThreadListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The heights were measured in the old font and have to go first, or relayout() would use
        // them again.
        m_kindHeights.reset();
        relayout();
    }
    // A picture taken in the colours before (the welcome screen's dark ones,
    // as the window leaves it) would blur those.
    if (event->type() == QEvent::PaletteChange) {
        m_pictures.clear();
        blurRowsInFade();
    }
}

} // namespace vosk
