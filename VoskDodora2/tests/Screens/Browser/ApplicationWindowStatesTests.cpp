// Which of the application's windows count as shown for browser pages.

#include "Screens/Browser/ApplicationWindowStates.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Accepts both foreground states, since whether a shown window also becomes active depends on the
// platform.
bool isForeground(HostWindowState state)
{
    return state == HostWindowState::foregroundActive || state == HostWindowState::foregroundInactive;
}

} // namespace

TEST(ApplicationWindowStates, AShownWindowIsInTheForegroundAndAHiddenOneInTheBackground)
{
    ApplicationWindowStates states;
    QWidget window;
    // States are asked for a view inside the window, so both the view's own visibility and its
    // window's count.
    auto* host = new QWidget(&window);
    window.resize(300, 200);
    EXPECT_FALSE(states.hasForegroundWindow());
    EXPECT_EQ(states.stateOf(host), HostWindowState::background);

    QSignalSpy changes(&states, &WindowStates::windowVisibilityChanged);
    window.show();
    EXPECT_TRUE(states.hasForegroundWindow());
    EXPECT_TRUE(isForeground(states.stateOf(host)));
    // At least one, as activation may report a further change.
    EXPECT_GE(changes.count(), 1);

    window.showMinimized();
    EXPECT_FALSE(states.hasForegroundWindow());
    EXPECT_EQ(states.stateOf(host), HostWindowState::background);

    window.showNormal();
    // The window is still shown here, yet a hidden view counts as having no window, not as in the
    // background.
    host->hide();
    EXPECT_EQ(states.stateOf(host), HostWindowState::noWindow);
    window.hide();
    EXPECT_FALSE(states.hasForegroundWindow());
}

TEST(ApplicationWindowStates, WindowsNeverShownOnScreenAndViewsWithoutAWindowAreNoScenes)
{
    ApplicationWindowStates states;
    QWidget stage;
    // With this attribute show() makes the widget visible to Qt without putting it on screen.
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    auto* staged = new QWidget(&stage);
    stage.show();
    EXPECT_FALSE(states.hasForegroundWindow());
    EXPECT_EQ(states.stateOf(staged), HostWindowState::windowWithoutScene);

    QWidget loose;
    // A widget without a parent that was never shown is treated like a null view.
    EXPECT_EQ(states.stateOf(&loose), HostWindowState::noWindow);
    EXPECT_EQ(states.stateOf(nullptr), HostWindowState::noWindow);
}
