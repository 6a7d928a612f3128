/*
 * Tests a bridge that turns one tab of a QTabWidget into a button: choosing it runs a callback and
 * leaves the selection as it was. The bridge finds the tab bar from a widget inside a page, and
 * each update hands it the whole wanted state along with the tap and frame callbacks. The fixture
 * counts taps and collects reported frames. Looks the bridge changes, such as colour, icon and
 * compact width, must return to their first values when a later update no longer asks for them.
 */
#include "Views/Bridges/TabBarSearchTabAction.h"

#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// Tabs "Home", "Search" (the search tab) and "Settings"; the bridge sits
// inside the home page.
class TabBarSearchTabActionTest : public ::testing::Test {
protected:
    TabBarSearchTabActionTest()
    {
        m_tabs.resize(600, 400);
        auto* home = new QWidget;
        auto* layout = new QVBoxLayout(home);
        m_place = new QWidget(home);
        layout->addWidget(m_place);
        m_tabs.addTab(home, QStringLiteral("Home"));
        m_tabs.addTab(new QWidget, QStringLiteral("Search"));
        m_tabs.addTab(new QWidget, QStringLiteral("Settings"));
        // The search tab is known by this mark in its data, not by its title or index.
        tabBar()->setTabData(searchIndex, TabBarSearchTabAction::searchTabData);
        // Made last, when the place already sits below the tab widget and the mark is set.
        m_bridge = new TabBarSearchTabAction(m_place);
    }

    QTabBar* tabBar() const { return m_tabs.tabBar(); }

    void show()
    {
        m_tabs.show();
        // A failed assertion here leaves just this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tabs));
        QCoreApplication::processEvents();
    }

    void update(bool isHidden, bool forcesCompactWidth = false)
    {
        // The full state is passed anew each time, so leaving out forcesCompactWidth also
        // withdraws an earlier request for it.
        m_bridge->update({isHidden, forcesCompactWidth, [this] { ++m_taps; }, [this](const QRect& frame) { m_frames.append(frame); }});
        QCoreApplication::processEvents();
    }

    // The point comes from the present layout, so the tabs should be shown before clicking.
    void click(int index) { QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center()); }

    static constexpr int searchIndex = 1;
    QTabWidget m_tabs;
    QWidget* m_place = nullptr;
    TabBarSearchTabAction* m_bridge = nullptr;
    int m_taps = 0;
    QList<QRect> m_frames;
};

TEST_F(TabBarSearchTabActionTest, TheSearchTabRunsOnTapAndTheSelectedTabStays)
{
    update(false);
    show();
    // Settings is selected first, so staying there differs from falling back to the first tab.
    m_tabs.setCurrentIndex(2);

    click(searchIndex);
    EXPECT_EQ(m_taps, 1);
    EXPECT_EQ(m_tabs.currentIndex(), 2) << "the search tab never becomes selected";

    click(0);
    EXPECT_EQ(m_tabs.currentIndex(), 0) << "other tabs select as ever";
    EXPECT_EQ(m_taps, 1);

    // A switch by keyboard is undone and counts as a tap.
    tabBar()->setCurrentIndex(searchIndex);
    // Home was the last tab chosen, so the undo returns there and not to Settings.
    EXPECT_EQ(m_tabs.currentIndex(), 0);
    EXPECT_EQ(m_taps, 2);
}

TEST_F(TabBarSearchTabActionTest, TheFrameIsReportedFirstAndThenOnlyWhenItChanges)
{
    update(false);
    show();
    // One report, although both the update and the showing gave occasion for it.
    ASSERT_EQ(m_frames.size(), 1);
    const QRect inBar = tabBar()->tabRect(searchIndex);
    // The tab's corner goes from the bar up to the tab widget and from there down into the place,
    // as the bar and the place share that ancestor.
    const QPoint expectedOrigin = m_place->mapFrom(&m_tabs, tabBar()->mapTo(&m_tabs, inBar.topLeft()));
    EXPECT_EQ(m_frames.first(), QRect(expectedOrigin, inBar.size())) << "in the place's coordinates";

    update(false);
    // Just the height changes, from 400 to 420, and the tabs at the top stay where they were.
    m_tabs.resize(600, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frames.size(), 1) << "the same frame is not reported again";

    // Search follows Home in the bar, so a wider Home tab pushes it to the right.
    tabBar()->setTabText(0, QStringLiteral("A much longer home title"));
    QCoreApplication::processEvents();
    update(false);
    ASSERT_EQ(m_frames.size(), 2);
    EXPECT_GT(m_frames.last().x(), m_frames.first().x());

    // The bar is hidden before the text is shortened, so the move that follows would have been
    // reported had it been visible.
    tabBar()->hide();
    tabBar()->setTabText(0, QStringLiteral("Home"));
    update(false);
    EXPECT_EQ(m_frames.size(), 2) << "nothing while the tab bar is hidden";
}

TEST_F(TabBarSearchTabActionTest, HidingTheTabsDrawingKeepsItsSizeAndShowingRestoresIt)
{
    // A colour of the tab's own, so restoring it can be told from resetting to the default.
    tabBar()->setTabTextColor(searchIndex, Qt::darkGreen);
    update(false);
    show();
    const QSize shownSize = tabBar()->tabRect(searchIndex).size();

    // The second update finds the tab already transparent and must not keep that as the look to
    // restore.
    update(true);
    update(true);
    EXPECT_EQ(tabBar()->tabTextColor(searchIndex), QColor(Qt::transparent));
    EXPECT_EQ(tabBar()->tabRect(searchIndex).size(), shownSize);
    EXPECT_EQ(tabBar()->tabText(searchIndex), QStringLiteral("Search")) << "the text stays for accessibility";

    update(false);
    EXPECT_EQ(tabBar()->tabTextColor(searchIndex), QColor(Qt::darkGreen)) << "hidden twice, restored to the first look";
    // The tab had no icon at first, so none may be left behind after hiding.
    EXPECT_TRUE(tabBar()->tabIcon(searchIndex).isNull());
}

TEST_F(TabBarSearchTabActionTest, AHiddenIconDrawsNothingAndComesBack)
{
    QPixmap magnifier(16, 16);
    // Opaque black, so an alpha of 0 at the centre pixel can come only from hiding.
    magnifier.fill(Qt::black);
    tabBar()->setTabIcon(searchIndex, QIcon(magnifier));
    update(false);
    show();
    const QSize shownSize = tabBar()->tabRect(searchIndex).size();

    update(true);
    const QImage hidden = tabBar()->tabIcon(searchIndex).pixmap(16, 16).toImage();
    EXPECT_EQ(hidden.pixelColor(8, 8).alpha(), 0);
    // The tab keeps its width, so the room of the icon must stay even while nothing is drawn in
    // it.
    EXPECT_EQ(tabBar()->tabRect(searchIndex).size(), shownSize);

    update(false);
    EXPECT_EQ(tabBar()->tabIcon(searchIndex).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::black));
}

TEST_F(TabBarSearchTabActionTest, CompactWidthIsGivenOnceAndTakenBack)
{
    // Both settings start opposite to the compact ones, so the change and its return each show.
    tabBar()->setExpanding(true);
    tabBar()->setElideMode(Qt::ElideNone);
    update(false, true);
    show();
    EXPECT_FALSE(tabBar()->expanding());
    EXPECT_EQ(tabBar()->elideMode(), Qt::ElideRight);

    // Asking twice must not store the compact settings as those to go back to.
    update(false, true);
    update(false, false);
    EXPECT_TRUE(tabBar()->expanding());
    EXPECT_EQ(tabBar()->elideMode(), Qt::ElideNone);
}

TEST(TabBarSearchTabAction, WithoutATabBarNothingHappens)
{
    QWidget window;
    auto* place = new QWidget(&window);
    int taps = 0;
    int frames = 0;
    auto* bridge = new TabBarSearchTabAction(place);
    // Hiding and compact width are both asked for, so each has to cope with there being no tab
    // bar.
    bridge->update({true, true, [&] { ++taps; }, [&](const QRect&) { ++frames; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(TabBarSearchTabAction::findTabBar(place), nullptr);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(taps, 0);
}

} // namespace
} // namespace vosk
