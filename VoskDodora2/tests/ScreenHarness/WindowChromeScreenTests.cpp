#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/ScreenWindowManager.h"

#include "AppShell/SceneWindow.h"
#include "AppShell/WindowCascade.h"
#include "AppShell/WindowFrames.h"

#include "Settings/UserDefaults.h"

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

// What the desktop sees of the application's windows: their icon and where
// a new one opens.
namespace vosk::screens {
namespace {

QList<SceneWindow*> sceneWindows()
{
    QList<SceneWindow*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* scene = qobject_cast<SceneWindow*>(window); scene && scene->isVisible())
            windows.append(scene);
    }
    return windows;
}

// A new window from the keyboard, shown by the X server; none when none
// opened. The key goes to the window as the X server delivers a person's
// keys, so the menu bar's shortcuts see it.
SceneWindow* openNewWindowFrom(SceneWindow* front)
{
    if (!activate(front)) {
        ADD_FAILURE() << "the window did not become active";
        return nullptr;
    }
    const QList<SceneWindow*> before = sceneWindows();
    QTest::keyClick(front->windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    SceneWindow* opened = nullptr;
    waitUntil([&] {
        for (SceneWindow* window : sceneWindows()) {
            if (!before.contains(window) && ScreenDisplay::shownFrame(window))
                opened = window;
        }
        return opened != nullptr;
    });
    return opened;
}

class WindowChromeScreenTest : public ScreenTest<WindowChromeScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Orchard")); }};
    }

protected:
    void TearDown() override
    {
        ScreenTest::TearDown();
        closeAllButTheStartingWindow();
    }

    // The window the launch opened, kept from test to test by identity: the
    // application's list of windows keeps no order, so the first in it need
    // not be that window once a test has opened another.
    static SceneWindow* startingWindow()
    {
        if (!s_startingWindow)
            s_startingWindow = waitFor<SceneWindow>();
        return s_startingWindow;
    }

    static void closeAllButTheStartingWindow()
    {
        for (SceneWindow* window : sceneWindows()) {
            if (window != s_startingWindow)
                window->close();
        }
        waitUntil([] { return sceneWindows().size() <= 1; });
    }

    static inline QPointer<SceneWindow> s_startingWindow;
};

// Nobody signed in: every window shows the welcome screen, at its small
// fixed size.
class WelcomeWindowCascadeScreenTest : public ScreenTest<WelcomeWindowCascadeScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return {.signedIn = false}; }
};

// Signed in, under a window manager that frames every window, with the
// workspace size stored as tall as the screen lets a workspace window be.
// The application's first window is sized before the window manager has
// framed any of its windows, so it learns the frame's thickness only once
// it is shown.
template<class Desktop>
class FramedWindowCascade : public ScreenTest<Desktop> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession&) {
            // As a person left it: as tall as the screen lets a workspace be.
            duzudevi::UserDefaults::shared()->setValue(QStringLiteral("macWindow.workspaceSize"),
                                                       WindowFrames::sizeText(workspaceSize));
            windowManager() = std::make_unique<ScreenWindowManager>(Desktop::windowManagerProgram());
        }};
    }

    static void TearDownTestSuite()
    {
        ScreenTest<Desktop>::TearDownTestSuite();
        windowManager().reset();
    }

    static constexpr QSize workspaceSize{1300, ScreenDisplay::screenSize.height() - WindowFrames::topMargin};

protected:
    static std::unique_ptr<ScreenWindowManager>& windowManager()
    {
        static std::unique_ptr<ScreenWindowManager> running;
        return running;
    }

    // The window's frame once the window manager has framed it and the
    // window has taken the width it opens at (its height leaves room for
    // the frame).
    static std::optional<QRect> settledFrame(SceneWindow* window)
    {
        const QString id = QStringLiteral("0x%1").arg(window->winId(), 0, 16);
        std::optional<QRect> frame;
        waitUntil([&] {
            frame = ScreenWindowManager::framedWindow(id);
            const std::optional<QRect> client = ScreenDisplay::shownFrame(window);
            return frame && client && client->width() == workspaceSize.width();
        });
        // The window manager and the window may still move it: the last
        // place it takes once both have answered counts.
        QTest::qWait(500);
        return ScreenWindowManager::framedWindow(id);
    }

    // The first window and the one opened from it keep their title bars and
    // borders on the screen, what the desktop takes of it for its own left out.
    static void expectTheFirstWindowAndANewOneWholeOnTheScreen()
    {
        ASSERT_TRUE(windowManager());
        if (!windowManager()->unavailableReason().isEmpty())
            GTEST_SKIP() << windowManager()->unavailableReason().toStdString();
        SceneWindow* first = waitFor<SceneWindow>();
        ASSERT_TRUE(first);
        const QRect screen = first->screen()->availableGeometry();
        const std::optional<QRect> firstFrame = settledFrame(first);
        ASSERT_TRUE(firstFrame) << "the window manager did not frame the first window";
        EXPECT_TRUE(screen.contains(*firstFrame)) << "the first window's frame at " << firstFrame->x() << ","
                                                  << firstFrame->y() << " and " << firstFrame->width() << " × "
                                                  << firstFrame->height() << " on a screen of " << screen.height();

        SceneWindow* second = openNewWindowFrom(first);
        ASSERT_TRUE(second) << "Ctrl+Alt+N opened no window";
        const std::optional<QRect> secondFrame = settledFrame(second);
        ASSERT_TRUE(secondFrame) << "the window manager did not frame the new window";
        EXPECT_TRUE(screen.contains(*secondFrame)) << "the new window's frame at " << secondFrame->x() << ","
                                                   << secondFrame->y() << " and " << secondFrame->width() << " × "
                                                   << secondFrame->height() << " on a screen of " << screen.height();
    }
};

// Openbox leaves the whole screen to the windows.
class FramedWindowCascadeScreenTest : public FramedWindowCascade<FramedWindowCascadeScreenTest> {
public:
    static ScreenWindowManager::Program windowManagerProgram() { return ScreenWindowManager::openbox(); }
};

// Fluxbox keeps a toolbar along the screen's foot, so that a window as tall
// as the whole screen lets is too tall for what is left once it is framed.
class ToolbarFramedWindowCascadeScreenTest : public FramedWindowCascade<ToolbarFramedWindowCascadeScreenTest> {
public:
    static ScreenWindowManager::Program windowManagerProgram() { return ScreenWindowManager::fluxbox(); }
};

// Where a picture of the given size is sampled: a fraction of its width and height.
struct IconSample {
    const char* place;
    double x;
    double y;
    QColor colour;
    int tolerance;
};

} // namespace

TEST_F(WindowChromeScreenTest, EveryWindowOffersTheDesktopTheAppsIcon)
{
    SceneWindow* first = startingWindow();
    ASSERT_TRUE(first);
    SceneWindow* second = openNewWindowFrom(first);
    ASSERT_TRUE(second) << "Ctrl+Alt+N opened no window";

    // The icon's own picture: a rounded blue square, a white T and a yellow dot,
    // on a clear ground.
    const std::vector<IconSample> samples{
        {"the clear corner", 0.02, 0.02, QColor(0, 0, 0, 0), 8},
        {"the blue square", 0.15, 0.5, QColor(0x32, 0x5a, 0xb8), 40},
        {"the T's bar", 0.5, 0.35, QColor(Qt::white), 24},
        {"the T's stem", 0.5, 0.65, QColor(Qt::white), 24},
        {"the yellow dot", 94.0 / 128, 92.0 / 128, QColor(0xff, 0xd1, 0x66), 32},
    };
    for (SceneWindow* window : {first, second}) {
        const QString id = QStringLiteral("0x%1").arg(window->winId(), 0, 16);
        QList<QImage> icons;
        ASSERT_TRUE(waitUntil([&] { return !(icons = ScreenDisplay::display().windowIcons(id)).isEmpty(); }))
            << "the window " << id.toStdString() << " offers no icon";
        const QImage largest = *std::max_element(icons.cbegin(), icons.cend(), [](const QImage& one, const QImage& other) {
            return one.width() < other.width();
        });
        ASSERT_GE(largest.width(), 32) << "a picture big enough for a task bar";
        for (const IconSample& sample : samples) {
            const QColor pixel = largest.pixelColor(int(sample.x * largest.width()), int(sample.y * largest.height()));
            const bool clear = sample.colour.alpha() == 0;
            EXPECT_TRUE(clear ? pixel.alpha() <= sample.tolerance
                              : pixel.alpha() == 255 && Screenshot::isNear(pixel, sample.colour, sample.tolerance))
                << sample.place << " of the " << largest.width() << " px icon of " << id.toStdString() << " is "
                << pixel.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST_F(WindowChromeScreenTest, ANewWindowOpensOneStepBelowAndRightOfTheWindowItWasAskedFrom)
{
    SceneWindow* first = startingWindow();
    ASSERT_TRUE(first);
    std::optional<QRect> firstFrame;
    ASSERT_TRUE(waitUntil([&] { return (firstFrame = ScreenDisplay::shownFrame(first)).has_value(); }));

    SceneWindow* second = openNewWindowFrom(first);
    ASSERT_TRUE(second) << "Ctrl+Alt+N opened no window";
    std::optional<QRect> secondFrame;
    // Shown at its workspace size, wherever it settles.
    ASSERT_TRUE(waitUntil([&] {
        secondFrame = ScreenDisplay::shownFrame(second);
        return secondFrame && secondFrame->size() == firstFrame->size();
    })) << "the new window is not the size of the first";
    const QPoint step(WindowCascade::step, WindowCascade::step);
    EXPECT_EQ(secondFrame->topLeft(), firstFrame->topLeft() + step)
        << "the first at " << firstFrame->x() << "," << firstFrame->y() << ", the new one at " << secondFrame->x() << ","
        << secondFrame->y();
}

} // namespace vosk::screens

namespace vosk::screens {

// Each new window opens a step below and right of the last; the cascade
// runs down a quarter of the screen past its middle, where a welcome
// window's lower part would leave the screen: it is kept on it.
TEST_F(WelcomeWindowCascadeScreenTest, NewWindowsCascadingDownTheScreenStayWholeOnIt)
{
    SceneWindow* last = waitFor<SceneWindow>();
    ASSERT_TRUE(last);
    const QRect screen(QPoint(0, 0), ScreenDisplay::screenSize);
    // The cascade's seventh window would reach past the bottom.
    for (int opened = 1; opened < 8; ++opened) {
        SceneWindow* next = openNewWindowFrom(last);
        ASSERT_TRUE(next) << "Ctrl+Alt+N opened no window " << opened;
        std::optional<QRect> frame;
        ASSERT_TRUE(waitUntil([&] {
            frame = ScreenDisplay::shownFrame(next);
            return frame && frame->size() == WindowFrames::welcomeSize;
        })) << "window " << opened << " is not shown at the welcome size";
        EXPECT_TRUE(screen.contains(*frame)) << "window " << opened << " at " << frame->x() << "," << frame->y()
                                             << " and " << frame->width() << " × " << frame->height();
        last = next;
    }
}

} // namespace vosk::screens

namespace vosk::screens {

// The frame the window manager puts around a window is part of it.
TEST_F(FramedWindowCascadeScreenTest, ANewWindowKeepsItsWholeFrameOnTheScreen)
{
    expectTheFirstWindowAndANewOneWholeOnTheScreen();
}

// A window framed taller than what the desktop leaves is made to fit it.
TEST_F(ToolbarFramedWindowCascadeScreenTest, AWindowFramedTallerThanTheDesktopLeavesIsMadeToFitIt)
{
    expectTheFirstWindowAndANewOneWholeOnTheScreen();
}

} // namespace vosk::screens
