/*
 * Checks the life of a browser sign-in session as WebSignInSheet shows it: start opens the page
 * and puts up a waiting window, and the session then ends by the person, by its owner or by a
 * newer start. The end handler runs only when the person gives up or the window is lost, and it
 * runs from the event loop. Tests therefore call settle before they count ends or expect a window
 * to be deleted.
 */
#include "Screens/SignIn/SignInTesting.h"

#include "CapturingLogger.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using signintesting::pressCancel;
using signintesting::ScriptedBrowser;
using signintesting::settle;
using vosk::SignInWaitingWindow;
using vosk::WebSignInSheet;

namespace {

const QUrl page(QStringLiteral("https://auth.example.com/oauth/authorize?state=s"));
const QUrl otherPage(QStringLiteral("https://login.example.org/authorize"));

class WebSignInSheetTest : public ::testing::Test {
protected:
    // Cancelling comes before settling because the handlers refer to counters local to the test
    // body, which are gone by now. A cancelled session drops its handler, so the loop can then
    // delete the window without touching them.
    void TearDown() override
    {
        sheet.cancel();
        settle();
    }

    // Keeps a reference, so the counter must outlive every chance of the handler running.
    WebSignInSheet::EndHandler counting(int& ends)
    {
        return [&ends] { ++ends; };
    }

    testsupport::ScopedCapturingLogger logger;
    ScriptedBrowser browser;
    // Declared after the browser because the opener it receives points back at that object.
    WebSignInSheet sheet{browser.opener()};
};

} // namespace

TEST_F(WebSignInSheetTest, TheWaitingWindowStandsForThePageUntilThePersonGivesUpThenTheHandlerRunsOnce)
{
    int ends = 0;
    ASSERT_TRUE(sheet.start(page, counting(ends)));

    EXPECT_EQ(browser.opened, QList<QUrl>{page});
    ASSERT_TRUE(sheet.isShowing());
    QPointer<SignInWaitingWindow> window = sheet.waitingWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), nullptr) << "the app shows no window to present over";
    const QLabel* message = window->findChild<QLabel*>();
    ASSERT_TRUE(message);
    // Plain text keeps characters of the address from being read as markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(message->text().contains(QStringLiteral("auth.example.com"))) << message->text().toStdString();

    pressCancel(sheet);
    EXPECT_EQ(ends, 0) << "the end is handled from the event loop";
    settle();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(sheet.isShowing());
    EXPECT_FALSE(window) << "the window is gone";
    sheet.cancel();
    settle();
    EXPECT_EQ(ends, 1);
}

TEST_F(WebSignInSheetTest, ClosingTheWindowOrLosingItWithTheWindowBeneathEndsTheSessionByItself)
{
    int ends = 0;
    ASSERT_TRUE(sheet.start(page, counting(ends)));
    sheet.waitingWindow()->close();
    settle();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(sheet.isShowing());

    auto mainWindow = std::make_unique<QWidget>();
    mainWindow->show();
    int laterEnds = 0;
    ASSERT_TRUE(sheet.start(otherPage, counting(laterEnds)));
    EXPECT_EQ(sheet.waitingWindow()->parentWidget(), mainWindow.get());
    // Deleting the parent deletes the waiting window with it, with no close or Cancel involved.
    // The session must still notice and report its end once.
    mainWindow.reset();
    settle();
    EXPECT_EQ(laterEnds, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(sheet.isShowing());
}

TEST_F(WebSignInSheetTest, AStartWhileOneRunsReplacesItAndTheEarlierEndNeverReachesAHandler)
{
    int firstEnds = 0;
    int secondEnds = 0;
    ASSERT_TRUE(sheet.start(page, counting(firstEnds)));
    QPointer<SignInWaitingWindow> first = sheet.waitingWindow();
    ASSERT_TRUE(sheet.start(otherPage, counting(secondEnds)));
    QPointer<SignInWaitingWindow> second = sheet.waitingWindow();

    ASSERT_NE(first.data(), second.data());
    EXPECT_EQ(browser.opened, (QList<QUrl>{page, otherPage}));
    ASSERT_TRUE(first) << "deleted from the event loop";
    EXPECT_FALSE(first->isVisible());
    // A late end from the replaced window must neither run a handler nor stop the second session.
    first->reject();
    settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 0);
    EXPECT_TRUE(sheet.isShowing());

    pressCancel(sheet);
    settle();
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
}

TEST_F(WebSignInSheetTest, CancelClosesThePageWithoutTheHandlerEvenWhenItsOwnEndIsUnderway)
{
    int ends = 0;
    ASSERT_TRUE(sheet.start(page, counting(ends)));
    QPointer<SignInWaitingWindow> window = sheet.waitingWindow();
    sheet.cancel();
    settle();
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(window);
    EXPECT_FALSE(sheet.isShowing());

    // The person gives up, and the owner cancels before that end is handled.
    ASSERT_TRUE(sheet.start(page, counting(ends)));
    // Cancel in the window only queues the end, so the owner's cancel gets in before settle
    // delivers it and the count stays at zero.
    pressCancel(sheet);
    sheet.cancel();
    settle();
    EXPECT_EQ(ends, 0);
}

TEST_F(WebSignInSheetTest, APageThatCannotBeOpenedIsLoggedAndReportedAndShowsNothing)
{
    int ends = 0;
    ASSERT_TRUE(sheet.start(page, counting(ends)));
    QPointer<SignInWaitingWindow> running = sheet.waitingWindow();
    // The opener reads this flag at each call, so the change applies to the sheet already built.
    browser.opens = false;

    EXPECT_FALSE(sheet.start(otherPage, counting(ends)));
    settle();

    EXPECT_FALSE(sheet.isShowing());
    EXPECT_EQ(sheet.waitingWindow(), nullptr);
    EXPECT_FALSE(running) << "the earlier session was replaced all the same";
    EXPECT_EQ(ends, 0);
    const auto events = logger->eventsWithAction(QStringLiteral("webSignInSheet"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(events[0].message, QStringLiteral("A sign-in page could not be opened"));
    EXPECT_EQ(events[0].fields.size(), 1) << "the address is not logged";
}

TEST_F(WebSignInSheetTest, TheWaitingWindowIsShownOverTheActiveWindowElseTheFirstVisibleOne)
{
    EXPECT_EQ(WebSignInSheet::presentationAnchor(), nullptr);

    QWidget hidden;
    QWidget shown;
    shown.show();
    EXPECT_EQ(WebSignInSheet::presentationAnchor(), &shown) << "a hidden window is no anchor";

    // Both this window and the earlier one are visible, so being active is what decides between
    // them.
    QWidget active;
    active.show();
    QApplication::setActiveWindow(&active);
    ASSERT_EQ(QApplication::activeWindow(), &active);
    EXPECT_EQ(WebSignInSheet::presentationAnchor(), &active);

    int ends = 0;
    ASSERT_TRUE(sheet.start(page, counting(ends)));
    EXPECT_EQ(sheet.waitingWindow()->parentWidget(), &active);
    // The window has a parent yet stays a window of its own, and its modality blocks the window it
    // was opened over, not the whole application.
    EXPECT_EQ(sheet.waitingWindow()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet.waitingWindow()->isWindow());
}
