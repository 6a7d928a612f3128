/*
 * Checks how requests from several views combine into the one shared full-screen flag. A request
 * counts while it is active and its view is visible, and the flag is on while at least one request
 * counts. No test runs the event loop, so the flag has to be right as soon as setActive(), show()
 * or hide() returns.
 */
#include "Screens/FullScreen/FullScreenSystemGestures.h"
#include "Screens/FullScreen/FullScreenSystemRequest.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vosk {
namespace {

class FullScreenSystemRequestTest : public ::testing::Test {
protected:
    FullScreenSystemRequestTest()
    {
        m_window.resize(400, 300);
        m_first = new QWidget(&m_window);
        m_second = new QWidget(&m_window);
        m_window.show();
    }

    static bool flag() { return FullScreenSystemGestures::shared().isFullScreen(); }

    QWidget m_window;
    QWidget* m_first = nullptr;
    QWidget* m_second = nullptr;
};

TEST_F(FullScreenSystemRequestTest, TheFlagStaysOnUntilTheLastActiveRequestEnds)
{
    QSignalSpy changes(&FullScreenSystemGestures::shared(), &FullScreenSystemGestures::isFullScreenChanged);
    // Held by pointer so that it can be destroyed in the middle of the test while still active.
    auto first = std::make_unique<FullScreenSystemRequest>(m_first);
    FullScreenSystemRequest second(m_second);
    ASSERT_FALSE(flag());

    first->setActive(true);
    second.setActive(true);
    EXPECT_TRUE(flag());

    first->setActive(false);
    EXPECT_TRUE(flag()) << "the second view still shows its content full screen";
    first->setActive(true);
    first.reset();
    EXPECT_TRUE(flag()) << "a request that goes away ends only itself";

    second.setActive(false);
    EXPECT_FALSE(flag());
    // The flag is shared, so six changes to the requests must give just two signals: the first
    // activation and the last end.
    EXPECT_EQ(changes.count(), 2) << "on once and off once";
}

TEST_F(FullScreenSystemRequestTest, AHiddenViewHoldsNoRequest)
{
    FullScreenSystemRequest request(m_first);
    request.setActive(true);
    ASSERT_TRUE(flag());

    // The request stays active throughout; only the view's visibility takes it out of the count
    // and back.
    m_first->hide();
    EXPECT_FALSE(flag());
    m_first->show();
    EXPECT_TRUE(flag()) << "written again when the view is shown";

    m_window.hide();
    EXPECT_FALSE(flag()) << "hiding the window hides the view";
    m_window.show();
    EXPECT_TRUE(flag());
    request.setActive(false);
    EXPECT_FALSE(flag());
}

TEST_F(FullScreenSystemRequestTest, AnActiveRequestOfAViewNotYetShownWaitsForItsShow)
{
    QWidget hiddenWindow;
    auto* content = new QWidget(&hiddenWindow);
    // Declared after the window, so it is destroyed before the view it was made for.
    FullScreenSystemRequest request(content);
    request.setActive(true);
    EXPECT_FALSE(flag());
    hiddenWindow.show();
    EXPECT_TRUE(flag());
    hiddenWindow.hide();
    EXPECT_FALSE(flag());
}

} // namespace
} // namespace vosk
