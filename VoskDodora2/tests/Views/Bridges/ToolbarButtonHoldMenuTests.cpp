/*
 * Tests a bridge that gives toolbar buttons a menu opened by holding them. Each update names a
 * button by identifier and by title, and brings an optional action with the callback its menu
 * entry runs. The fixture shows a window with four buttons and counts the callbacks. The tests
 * follow the menu as the action stays equal, changes or goes away, check how buttons are matched,
 * and finally open the menu for real.
 */
#include "Views/Bridges/ToolbarButtonHoldMenu.h"

#include "ScopedHangGuard.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using HoldMenuAction = ToolbarButtonHoldMenu::Action;

// A window whose toolbar holds a Run button (named "workspace.run"), two
// Stop buttons and a Share button named by its accessible name only.
class ToolbarButtonHoldMenuTest : public ::testing::Test {
protected:
    ToolbarButtonHoldMenuTest()
    {
        m_window.resize(500, 300);
        auto* toolbar = m_window.addToolBar(QStringLiteral("Workspace"));
        m_run = addButton(toolbar, QStringLiteral("Run"));
        m_run->setObjectName(QStringLiteral("workspace.run"));
        m_stop = addButton(toolbar, QStringLiteral("Stop"));
        m_otherStop = addButton(toolbar, QStringLiteral("Stop"));
        m_share = addButton(toolbar, QString());
        m_share->setAccessibleName(QStringLiteral("Share"));
        auto* central = new QWidget;
        // The place is in the central widget and not in the toolbar, so the bridge has to look for
        // the buttons across the window.
        m_place = new QWidget(central);
        m_window.setCentralWidget(central);
        m_bridge = new ToolbarButtonHoldMenu(m_place);
        m_window.show();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    static QToolButton* addButton(QToolBar* toolbar, const QString& text)
    {
        auto* button = new QToolButton(toolbar);
        button->setText(text);
        toolbar->addWidget(button);
        return button;
    }

    // An empty optional asks for no menu. Events are processed before returning, so work the
    // bridge has put off is done when a test looks at the buttons.
    void update(const QString& identifier, const QString& title, std::optional<HoldMenuAction> action)
    {
        m_bridge->update(identifier, title, std::move(action), [this] { ++m_performed; });
        QCoreApplication::processEvents();
    }

    // Builds an equal value at each call, which lets a test repeat an update without any change.
    static HoldMenuAction restart() { return {QStringLiteral("Clean and Run"), QStringLiteral("Builds from scratch"), QStringLiteral("arrow.clockwise"), false, true}; }

    QMainWindow m_window;
    QToolButton* m_run = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_otherStop = nullptr;
    QToolButton* m_share = nullptr;
    QWidget* m_place = nullptr;
    ToolbarButtonHoldMenu* m_bridge = nullptr;
    int m_performed = 0;
};

TEST_F(ToolbarButtonHoldMenuTest, TheHeldMenuComesAndGoesWithTheAction)
{
    // Identifier and title name different buttons on purpose, to show which of them decides.
    update(QStringLiteral("workspace.run"), QStringLiteral("Stop"), restart());
    QMenu* menu = m_run->menu();
    ASSERT_NE(menu, nullptr) << "the identifier wins over the title";
    EXPECT_EQ(m_stop->menu(), nullptr);
    EXPECT_EQ(m_run->popupMode(), QToolButton::DelayedPopup) << "a click still runs the button; holding opens the menu";
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* entry = menu->actions().first();
    EXPECT_EQ(entry->text(), QStringLiteral("Clean and Run"));
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Builds from scratch"));
    EXPECT_FALSE(entry->icon().isNull());
    // Triggered without opening the menu, which is enough to reach the callback.
    entry->trigger();
    EXPECT_EQ(m_performed, 1);

    update(QStringLiteral("workspace.run"), QStringLiteral("Stop"), restart());
    // The same pointer means that the menu was kept and not rebuilt with equal content; one that
    // is open would survive such an update.
    EXPECT_EQ(m_run->menu(), menu) << "an unchanged action keeps its menu";

    HoldMenuAction disabled = restart();
    disabled.isEnabled = false;
    update(QStringLiteral("workspace.run"), QStringLiteral("Stop"), disabled);
    ASSERT_NE(m_run->menu(), nullptr);
    // The old pointer is just compared and not followed, as its menu may be gone by now.
    EXPECT_NE(m_run->menu(), menu) << "a changed action rebuilds the menu";
    EXPECT_FALSE(m_run->menu()->actions().first()->isEnabled());

    update(QStringLiteral("workspace.run"), QStringLiteral("Stop"), std::nullopt);
    EXPECT_EQ(m_run->menu(), nullptr) << "no action, no menu";
    // Deferred deletions are run by hand, so the button is checked again after any menu waiting to
    // be deleted has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_run->menu(), nullptr);
}

TEST_F(ToolbarButtonHoldMenuTest, WithoutTheIdentifierEveryButtonOfTheTitleGetsTheMenu)
{
    // No button has this identifier, so the title is used instead.
    update(QStringLiteral("no.such.button"), QStringLiteral("Stop"), restart());
    EXPECT_NE(m_stop->menu(), nullptr);
    // Both Stop buttons hold one and the same menu, not two equal ones.
    EXPECT_EQ(m_otherStop->menu(), m_stop->menu());
    EXPECT_EQ(m_run->menu(), nullptr);

    // An empty identifier falls back to the title as well. This button has no text, so just its
    // accessible name can match.
    update(QString(), QStringLiteral("Share"), restart());
    EXPECT_NE(m_share->menu(), nullptr) << "the accessible name counts as the title";
}

TEST_F(ToolbarButtonHoldMenuTest, HoldingTheButtonOpensTheMenuAndItsEntryPerforms)
{
    // With an empty title the identifier must find the button alone.
    update(QStringLiteral("workspace.run"), QString(), restart());
    int clicks = 0;
    QObject::connect(m_run, &QToolButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(m_run, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_performed, 0) << "a plain click is the button's own";

    // The held menu runs its own event loop: choose the entry from inside it.
    QTimer::singleShot(50, m_run, [this] {
        // A failed assertion leaves just this lambda, with the menu still open; the second timer
        // then closes it.
        ASSERT_NE(m_run->menu(), nullptr);
        ASSERT_TRUE(m_run->menu()->isVisible());
        m_run->menu()->actions().first()->trigger();
        // Triggering an entry by code does not close the menu, and showMenu() returns only after
        // it has closed.
        m_run->menu()->close();
    });
    // A hang guard: the menu's loop would otherwise never end.
    QTimer::singleShot(testsupport::hangLimit, m_run, [this] {
        // Asked again when the timer fires, as the button may have no menu by then.
        if (m_run->menu())
            m_run->menu()->close();
    });
    // Blocks until the menu closes, so both timers have to be set before it. When it returns, the
    // entry has been triggered and the count can be read.
    m_run->showMenu();
    EXPECT_EQ(m_performed, 1);
}

} // namespace
} // namespace vosk
