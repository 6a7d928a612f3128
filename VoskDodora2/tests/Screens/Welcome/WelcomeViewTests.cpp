/*
 * Runs the welcome screen on a hand-driven animation clock and with sign-ins that stay pending
 * until the test settles them. Time moves only through clock.advance(), so the entry sequence can
 * be stopped at any chosen moment. A click on a provider button starts a coroutine that waits on a
 * stored outcome; fail() or settle() ends it, and settleAttempts() then lets the view react. The
 * recorded analytics events show which stages were reached.
 */
#include "Screens/Welcome/WelcomeView.h"

#include "Views/Controls/EntranceSlot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/Wordmark.h"
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltScene.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include "Foundation/FirstOutcome.h"
#include "Foundation/UserFacingError.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QCoroFuture>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

using SignInOutcome = duzudevi::FirstOutcome<std::optional<VoskAuth::SignIn>>;

// A welcome screen whose sign-ins wait until the test ends them.
class WelcomeViewTest : public ::testing::Test {
protected:
    WelcomeViewTest()
    {
        // Takes the place of the real sign-in, so each tap ends up in waitForSignIn() and stays
        // there.
        view.setSignInFlow([this](VoskAuth::Provider provider) { return waitForSignIn(provider); });
        view.resize(420, 800);
    }

    // Notes the provider, stores an outcome for the test to settle and suspends on its future.
    // Both ways out raise endedAttempts before control returns to the view, so the count says the
    // wait is over but not that the view has handled it.
    QCoro::Task<std::optional<VoskAuth::SignIn>> waitForSignIn(VoskAuth::Provider provider)
    {
        providers.push_back(provider);
        auto outcome = std::make_shared<SignInOutcome>();
        attempts.push_back(outcome);
        const QFuture<std::optional<VoskAuth::SignIn>> answer = outcome->future();
        std::optional<VoskAuth::SignIn> signIn;
        try {
            signIn = co_await answer;
        } catch (...) {
            ++endedAttempts;
            // Passed on, because the view has to receive the failure to be able to show it.
            throw;
        }
        ++endedAttempts;
        co_return signIn;
    }

    // Lets the attempts that were ended run on to their end in the view.
    void settleAttempts(std::size_t ended)
    {
        // The count rises just before the view resumes, so the events are run once more for it to
        // finish its part. A failed ASSERT here leaves this helper only, not the test that called
        // it.
        ASSERT_TRUE(testsupport::waitUntil([&] { return endedAttempts == ended; }));
        QCoreApplication::processEvents();
    }

    void fail(std::size_t attempt, const QString& message)
    {
        attempts.at(attempt)->fail(std::make_exception_ptr(duzudevi::UserFacingError(message, QStringLiteral("test"))));
    }

    void revealPanel()
    {
        view.show();
        // 200 frames of 16 ms make 3.2 s, enough for the panel that comes after 2.7 s. The bound
        // ends the loop even if the panel never shows, and the extra 400 ms finish its rise.
        for (int frame = 0; frame < 200 && !view.isShowingActions(); ++frame)
            clock.advance(16ms);
        clock.advance(400ms);
    }

    qsizetype eventCount(const char* name) { return analytics.client().events(QString::fromLatin1(name)).size(); }

    static double greetingOpacityOf(const WelcomeView& view)
    {
        // Needs the greeting to carry an opacity effect, as the cast does not check for one.
        return static_cast<QGraphicsOpacityEffect*>(view.greeting()->graphicsEffect())->opacity();
    }

    PinnedFont font;
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    // Declared ahead of the view, like the font, defaults and analytics, so they are in place when
    // it is built and outlive it.
    ManualAnimationClock clock;
    WelcomeView view;
    std::vector<VoskAuth::Provider> providers;
    // Shared with the waiting coroutine, so an outcome stays alive for whichever side needs it
    // longer.
    std::vector<std::shared_ptr<SignInOutcome>> attempts;
    std::size_t endedAttempts = 0;
};

} // namespace

TEST_F(WelcomeViewTest, TheEntrySequenceFadesInTheBottleReleasesTheLiquidThenRevealsThePanel)
{
    // Looked up by flavour and not through the view: the screen drives the same shared motion that
    // the test reads here.
    NoltSloshMotion& motion = NoltFlavorMotions::motion(NoltFlavor::classic);
    EXPECT_EQ(view.scene()->level(), WelcomeView::bottleLevel);
    view.show();
    EXPECT_EQ(eventCount("onboarding_intro_viewed"), 1);
    EXPECT_TRUE(view.isShowingBottle());
    EXPECT_FALSE(view.panel()->isVisible()) << "the panel is out of reach until revealed";
    EXPECT_TRUE(motion.isHeldEmpty());
    EXPECT_EQ(view.scene()->bottle()->level(), 0.0) << "held empty while it fades in";

    // At 700 ms the fade-in is still under way; the further 100 ms below complete it.
    clock.advance(700ms);
    EXPECT_GT(view.scene()->reveal(), 0.0);
    EXPECT_LT(view.scene()->reveal(), 1.0);
    EXPECT_EQ(greetingOpacityOf(view), view.scene()->reveal()) << "the bottle and the words fade in together";
    EXPECT_TRUE(motion.isHeldEmpty());

    clock.advance(100ms);
    EXPECT_EQ(view.scene()->reveal(), 1.0);
    EXPECT_FALSE(motion.isHeldEmpty()) << "released once the fade-in is over";
    EXPECT_TRUE(motion.isTicking());
    EXPECT_EQ(view.scene()->bottle()->level(), WelcomeView::bottleLevel);

    // 700 + 100 + 1850 ms is 2.65 s, just short of the reveal. The next 100 ms carry the clock to
    // 2.75 s, past it.
    clock.advance(1850ms);
    EXPECT_FALSE(view.isShowingActions()) << "2.65 s after appearing";
    EXPECT_EQ(eventCount("onboarding_sign_in_viewed"), 0);
    clock.advance(100ms);
    EXPECT_TRUE(view.isShowingActions()) << "2.7 s after appearing";
    EXPECT_TRUE(view.panel()->isVisible());
    EXPECT_EQ(eventCount("onboarding_sign_in_viewed"), 1);
    EXPECT_FALSE(view.isEntrySequenceRunning());
    EXPECT_LT(view.panel()->contentOpacity(), 1.0);
    EXPECT_GT(view.panel()->contentOffset(), 0.0) << "it rises into place";

    clock.advance(400ms);
    EXPECT_EQ(view.panel()->contentOpacity(), 1.0);
    EXPECT_EQ(view.panel()->contentOffset(), 0.0);
}

TEST_F(WelcomeViewTest, DisappearingCancelsTheSequenceAndAppearingStartsOver)
{
    view.show();
    // One second falls after the fade-in and before the reveal, so hiding interrupts the wait
    // between them.
    clock.advance(1s);
    view.hide();
    EXPECT_FALSE(view.isEntrySequenceRunning());
    // Longer than the whole sequence, so a timer left running would have revealed the panel by
    // now.
    clock.advance(3s);
    EXPECT_FALSE(view.isShowingActions());
    EXPECT_EQ(eventCount("onboarding_sign_in_viewed"), 0);

    view.show();
    EXPECT_EQ(eventCount("onboarding_intro_viewed"), 2);
    EXPECT_EQ(view.scene()->reveal(), 0.0) << "starts over from nothing shown";
    EXPECT_EQ(greetingOpacityOf(view), 0.0);
    EXPECT_FALSE(view.panel()->isVisible());
    EXPECT_TRUE(NoltFlavorMotions::motion(NoltFlavor::classic).isHeldEmpty());
    revealPanel();
    // One and not two: the first run was cut off before it reached the panel.
    EXPECT_EQ(eventCount("onboarding_sign_in_viewed"), 1);
}

TEST_F(WelcomeViewTest, OnlyTheLatestAttemptShowsItsFailure)
{
    revealPanel();
    // The manual clock counts on while no animation runs, and the next one to
    // start would take all that time as its first step: a long animation
    // keeps the fades below in step with the clock.
    QVariantAnimation keepsTheClockRunning;
    keepsTheClockRunning.setDuration(60000);
    keepsTheClockRunning.start();
    view.appleSignInButton()->click();
    view.appleSignInButton()->click();
    ASSERT_EQ(attempts.size(), 2u) << "a second tap starts a further attempt";
    EXPECT_EQ(providers, (std::vector{VoskAuth::Provider::apple, VoskAuth::Provider::apple}));
    const auto taps = analytics.client().events(QStringLiteral("sign_in_tapped"));
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps.at(0).properties, (QVariantMap{{QStringLiteral("method"), QStringLiteral("apple")}}));

    // The older attempt fails while the newer one is still pending, so its message must not
    // appear.
    fail(0, QStringLiteral("The first attempt failed."));
    settleAttempts(1);
    EXPECT_FALSE(view.signInError()->isVisible()) << "a superseded attempt drops its error";

    // The angle brackets would be read as a tag in rich text, and the address would vanish from
    // the line.
    fail(1, QStringLiteral("Refused for <mail@host>."));
    settleAttempts(2);
    EXPECT_TRUE(view.signInError()->isVisible());
    EXPECT_EQ(view.signInError()->text(), QStringLiteral("Refused for <mail@host>."));
    EXPECT_EQ(view.signInError()->textFormat(), Qt::PlainText) << "outside text shows literally";

    clock.advance(WelcomeView::errorFade / 2);
    const double shown = view.signInErrorLine()->opacity();
    EXPECT_GT(shown, 0.0) << "the line fades in";
    EXPECT_LT(shown, 1.0);
    const int panelTop = view.panel()->y();
    // click() does nothing on a disabled button, so it is enabled by hand to make sure this tap
    // counts.
    view.googleSignInButton()->setEnabled(true);
    view.googleSignInButton()->click();
    EXPECT_FALSE(view.signInErrorLine()->isShown()) << "a new tap clears the failure at once";
    // A quarter of the fade leaves the line partly visible. Its opacity has to lie below the value
    // noted before the tap, which rules out a jump to full before fading.
    clock.advance(WelcomeView::errorFade / 4);
    EXPECT_TRUE(view.signInError()->isVisible()) << "the line fades out in its place";
    EXPECT_GT(view.signInErrorLine()->opacity(), 0.0);
    EXPECT_LT(view.signInErrorLine()->opacity(), shown) << "from where it stood";
    // The line keeps its room while it fades. Only once it is gone does the panel move down, to a
    // larger y.
    EXPECT_EQ(view.panel()->y(), panelTop);
    clock.advance(WelcomeView::errorFade);
    EXPECT_FALSE(view.signInError()->isVisible());
    EXPECT_GT(view.panel()->y(), panelTop) << "then gives its room back";
    EXPECT_EQ(providers.back(), VoskAuth::Provider::google);
    // An empty optional stands for a sign-in the user cancelled, as opposed to one that failed
    // with an exception.
    attempts.back()->settle(std::optional<VoskAuth::SignIn>());
    settleAttempts(3);
    EXPECT_FALSE(view.signInError()->isVisible()) << "a cancelled sign-in shows nothing";
    EXPECT_EQ(eventCount("onboarding_completed"), 0);
}

TEST_F(WelcomeViewTest, ASuccessfulSignInCompletesTheOnboardingWhateverTheAttempt)
{
    revealPanel();
    view.appleSignInButton()->click();
    view.appleSignInButton()->click();
    // Settles the older of the two attempts. A superseded failure is dropped, but a superseded
    // success still signs the user in, and the second attempt is left pending.
    attempts.at(0)->settle(std::optional(VoskAuth::SignIn{}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return eventCount("onboarding_completed") == 1; }));
    const auto events = analytics.client().events();
    QStringList names;
    for (const auto& event : events)
        names.append(event.name);
    const qsizetype continued = names.indexOf(QStringLiteral("onboarding_intro_continued"));
    ASSERT_GE(continued, 0);
    // Completion has to follow directly on the intro's "continued" event, with nothing recorded in
    // between.
    EXPECT_EQ(names.indexOf(QStringLiteral("onboarding_completed")), continued + 1);
}

TEST_F(WelcomeViewTest, TheWordmarkAndTheTermsLineReadAsTheyShould)
{
    EXPECT_TRUE(view.wordmark()->text().startsWith(QStringLiteral("Tarnwick")));
    // The wordmark is made of several labels, so the format is checked on each one.
    for (const QLabel* run : view.wordmark()->runs())
        EXPECT_EQ(run->textFormat(), Qt::PlainText);
    ASSERT_NE(view.versionLine(), nullptr);
    // The visible line holds just the version, so the word "Version" is added for screen readers.
    EXPECT_EQ(view.versionLine()->accessibleName(), QStringLiteral("Version ") + view.versionLine()->text());
    ASSERT_NE(view.termsLine(), nullptr) << "this build names both pages";
    EXPECT_TRUE(view.termsLine()->text().contains(QStringLiteral("Terms of Service")));
    EXPECT_TRUE(view.termsLine()->text().contains(QStringLiteral("Privacy Policy")));
    EXPECT_TRUE(view.termsLine()->openExternalLinks());
}

} // namespace vosk::testing
