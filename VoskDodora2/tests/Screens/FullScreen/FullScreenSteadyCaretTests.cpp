/*
 * Checks that a text view's caret stops blinking while it has the focus in a full-screen window,
 * and blinks again once either condition ends. The blink rate is one value for the whole
 * application, so the test compares QApplication::cursorFlashTime() with the desktop's value after
 * each change of focus, window state or parent window. Two samplings of the drawing confirm that
 * the value reaches the screen.
 */
#include "Screens/FullScreen/FullScreenSteadyCaret.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// How often the view's drawing changed between samples taken every tenth of
// a second for the time: a blinking caret changes it, a steady one not.
int drawingChanges(QWidget* view, int milliseconds)
{
    int changes = 0;
    QImage last = view->grab().toImage();
    for (int waited = 0; waited < milliseconds; waited += 100) {
        // Waiting runs the event loop, without which the caret's timer would not fire.
        QTest::qWait(100);
        const QImage now = view->grab().toImage();
        changes += now != last ? 1 : 0;
        last = now;
    }
    return changes;
}

TEST(FullScreenSteadyCaret, TheFocusedCaretStopsBlinkingOnlyWhileItsWindowIsFullScreen)
{
    const int desktop = QApplication::cursorFlashTime();
    // A desktop rate of 0 already means no blinking, and nothing below could be told apart.
    ASSERT_GT(desktop, 0);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* composer = new QTextEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(composer);
    layout->addWidget(other);
    FullScreenSteadyCaret* caret = FullScreenSteadyCaret::install(composer);
    EXPECT_EQ(FullScreenSteadyCaret::install(composer), caret) << "installing again keeps the one caret";

    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    composer->setFocus();
    EXPECT_TRUE(caret->isBlinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);

    // The flash time covers one on and off cycle: at 1000 ms the caret flips every 500 ms, well
    // within this sampling.
    EXPECT_GT(drawingChanges(composer, 1500), 0) << "the caret blinks";

    window.showFullScreen();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isFullScreen());
    EXPECT_FALSE(caret->isBlinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    EXPECT_EQ(drawingChanges(composer, 1200), 0) << "an idle caret stops blinking at once";

    other->setFocus();
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop) << "a view without the steady caret blinks as the desktop says";
    composer->setFocus();
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);

    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(caret->isBlinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);

    // Moved into another window, it follows that one.
    QWidget second;
    composer->setParent(&second);
    // Changing the parent hides a widget, so it has to be shown again.
    composer->show();
    EXPECT_EQ(FullScreenSteadyCaret::install(composer), caret);
    second.showFullScreen();
    QApplication::setActiveWindow(&second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    composer->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    // The window is still full screen here; losing the focus alone brings the desktop's rate back.
    composer->clearFocus();
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
}

} // namespace
} // namespace vosk
