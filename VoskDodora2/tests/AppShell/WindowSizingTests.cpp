/*
 * Checks how a window moves between a small fixed welcome size and a large resizable workspace
 * size. WindowFrames is plain geometry: it turns a current frame, a screen, a saved size and the
 * window manager's margins into a target frame. WindowSizing applies such frames to a live window,
 * animating the change, setting the size limits and calling back once the window has arrived. The
 * workspace size is saved as text before the window shrinks, and that saved size is what a later
 * switch back grows to. Tests set the animation's time by hand, so no result depends on a real
 * clock.
 */
#include "AppShell/WindowFrames.h"
#include "AppShell/WindowManagerFrame.h"
#include "AppShell/WindowResizeAnimation.h"
#include "AppShell/WindowSizing.h"
#include "ScopedUserDefaults.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace vosk {
namespace {

const QString workspaceSizeKey = QStringLiteral("macWindow.workspaceSize");

TEST(WindowFrames, WorkspaceFrameFollowsTheSavedSizeAndStaysOnItsScreen)
{
    using WindowFrames::workspaceFrame;
    const QRect screen(0, 0, 1440, 900);
    const QRect welcome(510, 150, 420, 600);
    // The top margin is 40, so the saved height of 900 is cut to 860. Centring on the old frame's
    // middle (720, 450) gives x 720 - 650 = 70 and y 450 - 430 = 20, and y is then moved down to
    // 40.
    const QRect placed = workspaceFrame(welcome, screen, QSize(1300, 900));
    EXPECT_EQ(placed.size(), QSize(1300, 860));
    EXPECT_EQ(placed, QRect(70, 40, 1300, 860)) << "centred, then moved below the top margin";

    EXPECT_EQ(workspaceFrame(welcome, screen, std::nullopt).size(), QSize(1280, 820));
    // A saved size that is too small is refused as a whole: the default 1280 × 820 is used, not
    // the saved height with a wider width.
    EXPECT_EQ(workspaceFrame(welcome, screen, QSize(900, 900)).size(), QSize(1280, 820)) << "too small a saved size";
    // The default is cut to what the screen leaves, 700 - 40 = 660 high, and as wide as the
    // screen, which forces x to 0.
    EXPECT_EQ(workspaceFrame(QRect(100, 100, 420, 600), QRect(0, 0, 1280, 700), std::nullopt),
              QRect(0, 40, 1280, 660));

    // A second screen right of the first: the window stays on it.
    const QRect secondScreen(1440, 0, 1440, 900);
    // Centring gives x 2510 - 640 = 1870 and y 550 - 410 = 140; both run past the far edges, so
    // they come back to 2880 - 1280 = 1600 and 900 - 820 = 80.
    const QRect onSecond = workspaceFrame(QRect(2300, 250, 420, 600), secondScreen, std::nullopt);
    EXPECT_TRUE(secondScreen.contains(onSecond)) << onSecond.x() << "," << onSecond.y();
    EXPECT_EQ(onSecond, QRect(1600, 80, 1280, 820));

    // A frame off its screen is only centred.
    EXPECT_EQ(workspaceFrame(QRect(-900, 100, 420, 600), screen, std::nullopt), QRect(-1330, -10, 1280, 820));

    // The window manager's frame (a 24-pixel title bar, one-pixel borders)
    // is part of the window: it fits below the top margin and on the screen.
    const QMargins frame(1, 24, 1, 1);
    // The margins come off the height too: 900 - 40 - 24 - 1 = 835. The content starts at 40 + 24
    // = 64, so its title bar begins exactly at the top margin.
    const QRect framed = workspaceFrame(welcome, screen, QSize(1300, 900), frame);
    EXPECT_EQ(framed, QRect(70, 64, 1300, 835));
    EXPECT_TRUE(screen.contains(framed.marginsAdded(frame)));
    // The content's bottom may reach 899, so its top is 899 - 820 = 79 and the title bar's 79 - 24
    // = 55.
    EXPECT_EQ(workspaceFrame(QRect(0, 500, 420, 300), screen, std::nullopt, frame).marginsAdded(frame).topLeft(),
              QPoint(0, 55)) << "a default-sized window moved up and in, its frame whole";
}

struct KeptOnScreenCase {
    const char* name;
    QRect frame;
    QRect screen;
    QRect expected;
};

// Failures name the case, not its bytes.
void PrintTo(const KeptOnScreenCase& tested, std::ostream* out)
{
    *out << tested.name;
}

class KeptOnScreenTest : public ::testing::TestWithParam<KeptOnScreenCase> {};

// keptOnScreen() moves a frame and never resizes it; each case's expected size equals its starting
// size.
TEST_P(KeptOnScreenTest, MovesANewWindowOntoItsScreen)
{
    EXPECT_EQ(WindowFrames::keptOnScreen(GetParam().frame, GetParam().screen), GetParam().expected);
}

// A 1440 × 900 screen, one with a panel taking its top 28 rows, and a
// second screen right of the first.
const QRect wholeScreen(0, 0, 1440, 900);
const QRect belowPanel(0, 28, 1440, 872);
const QRect secondScreen(1440, 0, 1440, 900);

// Each direction is handled by itself. A frame at y 308 and 600 high ends at 908, so it rises by 8
// to 300. One 1000 high cannot fit in 900, so its y stays at 20 while its x still moves from 1200
// to 1440 - 420 = 1020.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptOnScreenTest,
    ::testing::Values(
        KeptOnScreenCase{"OnTheScreenStaysPut", QRect(510, 150, 420, 600), wholeScreen, QRect(510, 150, 420, 600)},
        KeptOnScreenCase{"TouchingTheBottomEdgeStaysPut", QRect(510, 300, 420, 600), wholeScreen, QRect(510, 300, 420, 600)},
        KeptOnScreenCase{"EightPastTheBottomRisesEight", QRect(706, 308, 420, 600), wholeScreen, QRect(706, 300, 420, 600)},
        KeptOnScreenCase{"PastTheBottomAndTheRightComesBackInBoth", QRect(1300, 500, 420, 600), wholeScreen,
                         QRect(1020, 300, 420, 600)},
        KeptOnScreenCase{"AboveTheTopComesDown", QRect(510, -20, 420, 600), wholeScreen, QRect(510, 0, 420, 600)},
        KeptOnScreenCase{"UnderAPanelComesBelowIt", QRect(80, 10, 1280, 820), belowPanel, QRect(80, 28, 1280, 820)},
        KeptOnScreenCase{"PastTheBottomAboveAPanelRises", QRect(80, 60, 1280, 860), belowPanel, QRect(80, 40, 1280, 860)},
        KeptOnScreenCase{"OnASecondScreenStaysOnIt", QRect(2700, 200, 420, 600), secondScreen, QRect(2460, 200, 420, 600)},
        KeptOnScreenCase{"TallerThanTheScreenOnlyMovesAcross", QRect(1200, 20, 420, 1000), wholeScreen,
                         QRect(1020, 20, 420, 1000)}),
    [](const ::testing::TestParamInfo<KeptOnScreenCase>& info) { return std::string(info.param.name); });

// A frame taller than what the screen leaves (a window sized before it was
// framed, above a toolbar) is made as tall as that, never below the least
// the window allows, then kept on the screen.
TEST(WindowFrames, AFrameLargerThanItsScreenIsMadeToFitIt)
{
    const QRect aboveToolbar(0, 0, 1440, 880);
    const QSize smallest(1084, 665);
    EXPECT_EQ(WindowFrames::fittedOnScreen(QRect(69, 20, 1302, 884), aboveToolbar, smallest), QRect(69, 0, 1302, 880));
    EXPECT_EQ(WindowFrames::fittedOnScreen(QRect(-10, 0, 1500, 700), aboveToolbar, smallest), QRect(0, 0, 1440, 700));
    // The height stops at 665, still more than the screen's 600, so the frame keeps its y of 20.
    EXPECT_EQ(WindowFrames::fittedOnScreen(QRect(69, 20, 1302, 884), QRect(0, 0, 1440, 600), smallest),
              QRect(69, 20, 1302, 665))
        << "never below the least the window allows";
    // This frame is smaller than the least size both ways and is not enlarged: the least limits
    // shrinking alone.
    EXPECT_EQ(WindowFrames::fittedOnScreen(QRect(706, 308, 420, 600), wholeScreen, smallest), QRect(706, 300, 420, 600))
        << "one that fits is only kept on the screen";
}

TEST(WindowFrames, SizeTextAndEasing)
{
    EXPECT_EQ(WindowFrames::sizeText(QSize(1300, 900)), QStringLiteral("{1300, 900}"));
    EXPECT_EQ(WindowFrames::sizeFromText(QStringLiteral("{1300, 900}")), QSize(1300, 900));
    EXPECT_EQ(WindowFrames::sizeFromText(QStringLiteral("{1300.5,900}")), QSize(1300, 900));
    EXPECT_EQ(WindowFrames::sizeFromText(QStringLiteral("1300x900")), std::nullopt);
    // The first half of the ease is 4t³, here 4 × 0.015625; the second half mirrors it, so 0.75
    // gives 1 - 0.0625.
    EXPECT_DOUBLE_EQ(WindowFrames::easeInOutCubic(0.25), 0.0625);
    EXPECT_DOUBLE_EQ(WindowFrames::easeInOutCubic(0.5), 0.5);
    EXPECT_DOUBLE_EQ(WindowFrames::easeInOutCubic(0.75), 0.9375);
    EXPECT_DOUBLE_EQ(WindowFrames::easeInOutCubic(1), 1);
    // Edges are rounded outwards: left 10.5 to 10 and right 110.5 to 111 give 101; top 20.2 to 20
    // and bottom 70.3 to 71 give 51.
    EXPECT_EQ(WindowFrames::integralRect(10.5, 20.2, 100, 50.1), QRect(10, 20, 101, 51));
}

class WindowSizingTest : public ::testing::Test {
protected:
    WindowSizingTest()
    {
        m_window.setGeometry(100, 50, 1300, 900);
        m_sizing->setOnResized([this] { ++m_resized; });
    }

    // Runs the running animation to the given time, as its clock would.
    void stepTo(int milliseconds)
    {
        // A null animation ends this helper and marks the test failed, but the calling test goes
        // on.
        ASSERT_NE(m_sizing->animation(), nullptr);
        m_sizing->animation()->setCurrentTime(milliseconds);
    }

    testsupport::ScopedUserDefaults m_defaults;
    QWidget m_window;
    WindowSizing* m_sizing = new WindowSizing(&m_window);
    int m_resized = 0;
};

TEST_F(WindowSizingTest, FirstSizingJumpsToWelcomeAndKeepsTheWorkspaceSize)
{
    m_sizing->setShowsWelcome(true);
    m_window.show();

    // The middle of the starting frame, (750, 500), is kept: 750 - 210 = 540 and 500 - 300 = 200.
    EXPECT_EQ(m_window.geometry(), QRect(540, 200, 420, 600));
    EXPECT_EQ(m_sizing->animation(), nullptr);
    EXPECT_EQ(m_window.minimumSize(), QSize(420, 600));
    EXPECT_EQ(m_window.maximumSize(), QSize(420, 600));
    EXPECT_FALSE(m_sizing->allowsFullScreen());
    EXPECT_EQ(m_defaults->string(workspaceSizeKey), QStringLiteral("{1300, 900}"));
    EXPECT_EQ(m_resized, 0) << "the first sizing owes nothing";
}

TEST_F(WindowSizingTest, SwitchToWelcomeAnimatesAndCallsBackOnceOnArrival)
{
    m_window.show();
    m_sizing->decide();
    EXPECT_EQ(m_window.minimumSize(), QSize(1082, 640));

    m_sizing->setShowsWelcome(true);
    EXPECT_EQ(m_defaults->string(workspaceSizeKey), QStringLiteral("{1300, 900}"));
    // The animation lasts 320 ms, so this is its half, where the ease is 0.5 too: the width is
    // midway between 1300 and 420, at 860.
    stepTo(160);
    EXPECT_EQ(m_window.geometry(), QRect(320, 125, 860, 750)) << "halfway along the ease";
    EXPECT_EQ(m_resized, 0);
    // The welcome's maximum waits for the arrival; set now, it would clamp the 860-wide window to
    // 420 at once.
    EXPECT_EQ(m_window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    stepTo(320);
    EXPECT_EQ(m_window.geometry(), QRect(540, 200, 420, 600));
    EXPECT_EQ(m_window.maximumSize(), QSize(420, 600));
    EXPECT_EQ(m_resized, 1);
    m_sizing->decide();
    EXPECT_EQ(m_resized, 1);
}

TEST_F(WindowSizingTest, SwitchingTwiceDropsTheFirstArrival)
{
    m_window.show();
    m_sizing->decide();
    m_sizing->setShowsWelcome(true);
    // 200 of 320 ms is 0.625, which eases to about 0.79, so the width is already down to about
    // 606.
    stepTo(200);
    const QRect midway = m_window.geometry();
    ASSERT_LT(midway.width(), 1082);

    m_sizing->setShowsWelcome(false);
    EXPECT_EQ(m_resized, 0);
    stepTo(320);
    EXPECT_EQ(m_window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the welcome arrival never ran";
    EXPECT_EQ(m_window.minimumSize(), QSize(1082, 640));
    // The way back is centred on the midway frame but uses the size saved before the first switch;
    // the midway size was never saved.
    EXPECT_EQ(m_window.geometry(),
              WindowFrames::workspaceFrame(midway, m_window.screen()->availableGeometry(), QSize(1300, 900),
                                           WindowManagerFrame::margins(m_window)));
    EXPECT_EQ(m_resized, 1);
}

TEST_F(WindowSizingTest, LargeEnoughWindowOnlyChangesLimitsAndCallsBackAtOnce)
{
    m_sizing->setShowsWelcome(true);
    m_window.show();
    // The welcome's maximum of 420 × 600 has to be lifted first, or setGeometry() would be clamped
    // to it.
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window.setGeometry(100, 50, 1100, 700);

    m_sizing->setShowsWelcome(false);
    // 1100 × 700 already meets the workspace's least size of 1082 × 640, so there is nothing to
    // animate.
    EXPECT_EQ(m_sizing->animation(), nullptr);
    EXPECT_EQ(m_window.geometry(), QRect(100, 50, 1100, 700));
    EXPECT_TRUE(m_sizing->allowsFullScreen());
    EXPECT_EQ(m_resized, 1);
}

TEST_F(WindowSizingTest, FullScreenPutsTheResizeOffButNotTheCallback)
{
    m_window.show();
    m_sizing->decide();
    m_window.showFullScreen();
    const QRect fullScreen = m_window.geometry();

    m_sizing->setShowsWelcome(true);
    // The callback is not held back with the resize, and the count stays at 1 after the later
    // animation arrives.
    EXPECT_EQ(m_resized, 1);
    EXPECT_EQ(m_sizing->animation(), nullptr);
    EXPECT_EQ(m_window.geometry(), fullScreen);

    m_window.showNormal();
    EXPECT_NE(m_sizing->animation(), nullptr) << "sized once the window left full screen";
    stepTo(320);
    EXPECT_EQ(m_window.size(), QSize(420, 600));
    EXPECT_EQ(m_resized, 1);
}

// A child that notes the width it has as it comes on screen.
class ShownWidthProbe final : public QWidget {
public:
    int shownWidth = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Read during the show event, so a resize that comes after it cannot hide a wrong first
        // layout.
        shownWidth = width();
    }
};

TEST(WindowSizingFirstShow, ChildrenComeOnScreenLaidOutForTheWorkspaceSize)
{
    testsupport::ScopedUserDefaults defaults;
    QWidget window;
    auto* probe = new ShownWidthProbe;
    auto* layout = new QVBoxLayout(&window);
    // Without margins the child is exactly as wide as the window, which lets the two widths be
    // compared.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(probe);
    window.resize(640, 480);
    new WindowSizing(&window);

    window.show();

    ASSERT_GT(window.width(), 640) << "sized for the workspace";
    EXPECT_EQ(probe->shownWidth, window.width()) << "shown at the size the window had before it was sized";
}

} // namespace
} // namespace vosk
