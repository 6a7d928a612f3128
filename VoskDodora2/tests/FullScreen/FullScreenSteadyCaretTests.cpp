/*
 * Follows one text view through focus changes, full screen and a move to another window, and reads
 * the caret's effect from QApplication::cursorFlashTime. That value belongs to the whole
 * application, so the steady caret may hold it at 0 only while its own view has the focus in a
 * full-screen window, and must give the desktop's value back otherwise.
 */
#include "FullScreen/FullScreenSteadyCaret.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(FullScreenSteadyCaret, TheFocusedCaretStopsBlinkingOnlyWhileItsWindowIsFullScreen)
{
    const int desktop = QApplication::cursorFlashTime();
    // With a desktop that does not blink, the steady and the normal state would both read 0.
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

    window.showFullScreen();
    // Lets the events of the window's state change arrive before the caret is asked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isFullScreen());
    EXPECT_FALSE(caret->isBlinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);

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
    // setParent hides a widget, so it has to be shown again.
    composer->show();
    EXPECT_EQ(FullScreenSteadyCaret::install(composer), caret);
    second.showFullScreen();
    QApplication::setActiveWindow(&second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    composer->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    composer->clearFocus();
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
}

} // namespace
} // namespace vosk
