#pragma once

#include "Conversation/ChatThread.h"
#include "Screens/Sidebar/SidebarLists.h"
#include "Screens/Sidebar/ThreadListEdge.h"
#include "Screens/Sidebar/ThreadListEntry.h"
#include "Screens/Sidebar/ThreadListLayout.h"
#include "Screens/Sidebar/ThreadRowBlurCache.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QTimer>

#include <vector>

class QLabel;
class QVariantAnimation;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class ChatListRow;
class HomeGreetingCover;
class ProjectIconStore;
class SidebarSettings;
class SidebarState;
class ThreadGroupHeader;
class ThreadListPagingButton;
class ThreadListTopFade;
class WindowNavigation;

// The sidebar's scrolling thread list. It builds its entries from the
// stores once per change of the chats, the projects, the collapsed groups,
// the filter, the paging or the projects being added; scrolling, hovering
// and the minute timer never build them. Only the rows near the viewport
// are widgets, placed from a table of row heights and reused as they scroll
// out and others in. Clicks open chats, collapse groups and, in selection
// mode, tick items; the rows' menus put their questions in the sidebar's
// state. Scrolling drives how far the list covers the greeting.
class ThreadListView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Rows this far outside the viewport are kept as widgets, so a small
    // scroll shows no empty space before they are placed.
    static constexpr int overscan = 120;
    // After the last scroll step, the list counts as at rest.
    static constexpr int idleMilliseconds = 150;
    static constexpr int scrollToTopMilliseconds = 350;
    // Rows that stay through a change of the list slide to their new places on this spring.
    static constexpr double changeResponse = 0.5;
    static constexpr double changeDamping = 0.85;

    ThreadListView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
        SidebarSettings& settings, HomeGreetingCover& cover, ProjectIconStore& icons, QWidget* parent = nullptr);
    ~ThreadListView() override;

    const std::vector<ThreadListEntry>& entries() const { return m_entries; }
    const ProjectModels& visibleProjects() const { return m_visibleProjects; }
    // Some listed chat is outside every project.
    bool listsLooseChats() const { return m_listsLooseChats; }

    // The room above the first row and the greeting's cover distance; a new
    // room keeps the list at its top until the person first scrolls it.
    void setTopOffset(int offset);
    void setCoverDistance(double distance);
    void setEdge(ThreadListEdge edge);

    bool isScrolledToTop() const { return m_isScrolledToTop; }
    bool hasScrolledList() const { return m_hasScrolledList; }
    bool isScrollingToTop() const;
    bool isSlidingRows() const;
    void scrollToTop(bool animated);

    // The widget showing the entry; none while the entry is out of view.
    QWidget* rowWidget(const ThreadListEntry::ID& id) const { return m_rows.value(id); }
    // The entry's row in the viewport's coordinates.
    QRect rowRectInViewport(int index) const;
    int liveRowCount() const { return int(m_rows.size()); }
    int entryBuildCount() const { return m_entryBuildCount; }
    int rowWidgetsMade() const { return m_rowWidgetsMade; }
    ThreadListTopFade* topFade() const { return m_topFade; }
    // Rows risen into the top fade are drawn blurred in place of their widgets.
    int blurredRowCount() const { return int(m_blurredRows.size()); }
    const ThreadRowBlurCache& blurCache() const { return m_blurCache; }

signals:
    void entriesChanged();
    void chatOpened(const QString& chatID);
    void projectChatRequested(const QString& projectID, bool opensFiles);
    void openInNewWindowRequested(const QString& chatID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void relayout();
    void placeRows();
    void refreshRows();
    void releaseRow(const ThreadListEntry::ID& id);
    QWidget* acquireRow(const ThreadListEntry& entry);
    void apply(QWidget* row, const ThreadListEntry& entry);
    ThreadListLayout::KindHeights measureKindHeights();
    void followScroll(int value);
    void settleAtTop();
    void placeTopFade();
    void slideRowsFrom(const QHash<ThreadListEntry::ID, int>& previousTops);
    int slideOffset(const ThreadListEntry::ID& id) const;
    void blurRowsInFade();
    // How a row shows against the top fade: as it is, not at all (above
    // the viewport), or as its blurred picture.
    enum class FadeLook { sharp, unseen, blurred };
    FadeLook fadeLook(const ThreadListEntry::ID& id, const QWidget* row) const;
    double blurRadius(const QWidget* row) const;
    void takePicturesOfRowsInFade();
    void drawRowsInFadeBlurred();

    ChatListRow* makeChatRow();
    ThreadGroupHeader* makeHeader();
    ThreadListPagingButton* makePagingButton();
    QLabel* makeEmptyLabel();

    void tapHeader(const QString& projectID);
    void tapChat(const QString& chatID);
    int listedChatCount(const std::optional<QString>& projectID) const;
    bool isWide() const;

    duzudevi::ProjectsManager& m_projects;
    WindowNavigation& m_navigation;
    SidebarState& m_state;
    SidebarSettings& m_settings;
    HomeGreetingCover& m_cover;
    ProjectIconStore& m_icons;

    std::vector<ThreadListEntry> m_entries;
    ProjectModels m_visibleProjects;
    QSet<QString> m_collapsedKeys;
    QHash<QString, int> m_chatCounts;
    bool m_listsLooseChats = false;
    int m_entryBuildCount = 0;

    ThreadListLayout m_layout;
    std::optional<ThreadListLayout::KindHeights> m_kindHeights;
    int m_topOffset = 0;
    double m_coverDistance = 1;
    bool m_wasWide = false;

    QHash<ThreadListEntry::ID, QWidget*> m_rows;
    std::vector<ChatListRow*> m_freeChatRows;
    std::vector<ThreadGroupHeader*> m_freeHeaders;
    std::vector<ThreadListPagingButton*> m_freePagingButtons;
    std::vector<QLabel*> m_freeEmptyLabels;
    int m_rowWidgetsMade = 0;
    // Headers of projects the manager no longer knows: they draw nothing.
    QSet<ThreadListEntry::ID> m_absentRows;

    struct BlurredRow {
        QRect rect;
        QImage image;
    };
    ThreadRowBlurCache m_blurCache;
    // Each row's picture, taken again only after its content changed.
    QHash<ThreadListEntry::ID, QImage> m_pictures;
    std::vector<BlurredRow> m_blurredRows;
    bool m_isBlurring = false;
    bool m_rowsPlacedWhileBlurring = false;

    bool m_isScrolledToTop = true;
    bool m_hasScrolledList = false;
    QTimer m_idle;
    QTimer m_minute;
    QVariantAnimation* m_scrollToTop;
    // How far above its new place each staying row was, while the list slides.
    QHash<ThreadListEntry::ID, int> m_slideFrom;
    QVariantAnimation* m_slide;
    ThreadListTopFade* m_topFade;
};

} // namespace vosk
