/*
 * Runs the words layer of the home screen with its surroundings under the test's control: time,
 * account name, random pick, app state and allowance refresh. A view chooses a greeting when it
 * first comes on screen, or takes the one already in HomeGreetings::last(); a long enough absence
 * makes it choose again. Since last() is shared by the whole process, a test that wants a fresh
 * choice from a second view must clear it first.
 */
#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Screens/HomeGreeting/GreetingTextView.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/HomeGreeting/HomeGreetingView.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualAnimationClock.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// A words layer at 18:00 for Ada Lovelace, whose random pick takes the last
// candidate, in an app that is in front.
class HomeGreetingViewTest : public ::testing::Test {
protected:
    // Cleared on both sides, so that no greeting leaks in from an earlier test or out to a later
    // one.
    HomeGreetingViewTest() { HomeGreetings::last() = std::nullopt; }
    ~HomeGreetingViewTest() override { HomeGreetings::last() = std::nullopt; }

    HomeGreetingView::Environment environment()
    {
        // The functions read the fixture's members when they are called, so a test can change now
        // or accountName after the view is built. They capture this, so a view must not outlive
        // the fixture.
        return {[this] { return now; }, [this] { return accountName; }, [](int count) { return count - 1; }, &appState,
                [this] { ++allowanceRefreshes; }};
    }

    std::unique_ptr<HomeGreetingView> makeView()
    {
        auto view = std::make_unique<HomeGreetingView>(cover, environment());
        view->resize(500, 300);
        return view;
    }

    static std::optional<QString> textOf(const HomeGreetingView& view) { return view.line()->shownText(); }

    testsupport::ScopedUserDefaults defaults;
    ManualAnimationClock animations;
    HomeGreetingCover cover;
    AppState appState{true};
    QDateTime now{QDate(2026, 3, 1), QTime(18, 0)};
    std::optional<QString> accountName = QStringLiteral("Ada Lovelace");
    int allowanceRefreshes = 0;
};

} // namespace

TEST_F(HomeGreetingViewTest, ChoosesWhenFirstOnScreenAndLaterScreensReuseTheChoice)
{
    auto first = makeView();
    // Building a view chooses nothing; that waits for show().
    EXPECT_EQ(textOf(*first), std::nullopt);
    first->show();
    EXPECT_TRUE(first->isOnScreen());
    EXPECT_EQ(allowanceRefreshes, 1) << "coming on screen asks for the allowance when stale";
    // At 18:00 the candidates are hello and good evening, and the pick takes the last.
    EXPECT_EQ(first->greeting(), HomeGreeting::goodEvening);
    EXPECT_EQ(textOf(*first), QStringLiteral("Good evening, Ada"));

    // It is midnight now, so a fresh choice would give the midnight greeting. Seeing the evening
    // one proves that the choice was reused.
    now = now.addSecs(6 * 3600);
    auto second = makeView();
    second->show();
    EXPECT_EQ(textOf(*second), QStringLiteral("Good evening, Ada")) << "a new home screen shows the greeting already chosen";
    first->hide();
    EXPECT_FALSE(first->isOnScreen());
}

TEST_F(HomeGreetingViewTest, AReturnAfterHalfAnHourAwayChoosesAgain)
{
    auto view = makeView();
    view->show();
    appState.setActive(false);
    EXPECT_TRUE(defaults->contains(HomeGreetings::leftAtKey));

    // One second short of the half hour, at 18:29:59.
    now = now.addSecs(29 * 60 + 59);
    appState.setActive(true);
    EXPECT_EQ(view->greeting(), HomeGreeting::goodEvening) << "not away long enough";
    appState.setActive(false);

    // A full half hour after the second departure. It is still evening, so welcome back is the
    // last candidate.
    now = now.addSecs(30 * 60);
    appState.setActive(true);
    EXPECT_EQ(view->greeting(), HomeGreeting::welcomeBack);
    EXPECT_EQ(textOf(*view), QStringLiteral("Welcome back, Ada"));
    EXPECT_FALSE(defaults->contains(HomeGreetings::leftAtKey)) << "the choice removes the key";
}

TEST_F(HomeGreetingViewTest, TheNameFollowsTheAccountAndASignInIsWelcomedAtTheNextChoice)
{
    auto view = makeView();
    view->show();
    accountName = QStringLiteral("  Grace  Hopper");
    // Stored while a greeting is already on screen; it takes effect only when the next one is
    // chosen.
    defaults->setValue(HomeGreetings::signedInKey, true);
    AppNotifications::shared().postVoskAuthDidChange();
    // The name is read again some time after the notification, hence the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->name() == QStringLiteral("Grace"); }));
    EXPECT_EQ(textOf(*view), QStringLiteral("Good evening, Grace")) << "the greeting stays, the name changes at once";

    // Without this the next view would reuse "Good evening" and never look at the sign-in key.
    HomeGreetings::last() = std::nullopt;
    auto next = makeView();
    next->show();
    EXPECT_EQ(textOf(*next), QStringLiteral("Welcome, Grace"));

    accountName = std::nullopt;
    AppNotifications::shared().postVoskAuthDidChange();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !next->name(); }));
    EXPECT_EQ(textOf(*next), QStringLiteral("Welcome"));
}

TEST_F(HomeGreetingViewTest, TheWordsStandUnderTheBottlesBoxAndFadeToASmearWhenCovered)
{
    auto view = makeView();
    view->show();
    // The reveal starts on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Longer than the 700 ms reveal, so the text is measured at full strength.
    animations.advance(800ms);
    const QRect line = view->line()->geometry();
    // The text itself starts at 30; the widget reaches further out by the glow's margin, which the
    // checks below allow for as well.
    EXPECT_EQ(line.left(), 30 - GreetingTextView::glowMargin);
    EXPECT_EQ(line.width(), 500 - 30 - 48 + 2 * GreetingTextView::glowMargin);
    EXPECT_GT(line.top() + GreetingTextView::glowMargin, 96) << "below the bottle's box";
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks pass through the words";

    const auto darkest = [&] {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Drawn without the window background, so the white fill shows wherever there is no text.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int value = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                value = std::min(value, qGray(image.pixel(x, y)));
        return value;
    };
    EXPECT_LT(darkest(), 120);
    // The cover is shared with the view, so this alone has to fade the words, with no call to the
    // view.
    cover.setProgress(1);
    EXPECT_GT(darkest(), 200);
}

} // namespace vosk::testing
