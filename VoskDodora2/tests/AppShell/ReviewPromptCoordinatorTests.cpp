/*
 * Drives the coordinator that decides, prompt by prompt, whether to ask for a rating. Each test
 * passes in a prompt's ordinal and then acts on the sheet that opened, or reads why none did from
 * the last skip event. Clock, front window, link opening, defaults and analytics are all under the
 * test's control. The stored schedule is read back after each act, since it carries the next due
 * prompt, the earliest date, the count of refusals and whether a rating was given.
 */
#include "Core/Application/AppState.h"
#include "Screens/Rating/RatingSheet.h"
#include "AppShell/ReviewPromptCoordinator.h"
#include "Core/Rating/ReviewPromptSchedule.h"
#include "CapturingLogger.h"
#include "ScopedUserDefaults.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// In seconds, the unit that addingSeconds takes.
constexpr double day = 86400;

// One coordinator over a fake clock, a window in front and fresh defaults.
class ReviewPromptTest : public ::testing::Test {
protected:
    // The coordinator is the last member, so the clock, window and app state that its environment
    // points to are built before it and destroyed after it.
    ReviewPromptTest()
        : m_coordinator(environment())
    {
        m_coordinator.setEnabled(true);
    }

    ReviewPromptCoordinator::Environment environment()
    {
        ReviewPromptCoordinator::Environment environment;
        environment.appState = &m_appState;
        // Read at each call, so moving m_now in a test moves the coordinator's time too.
        environment.now = [this] { return m_now; };
        environment.frontWindow = [this]() -> QWidget* { return m_hasWindow ? &m_window : nullptr; };
        environment.openURL = [this](const QUrl& url) { m_opened.append(url); };
        environment.writeReviewURL = QUrl(QStringLiteral("https://reviews.example/tarnwick?action=write-review"));
        return environment;
    }

    // Loads from the defaults each time rather than asking the coordinator, so the tests see what
    // was really stored.
    ReviewPromptSchedule schedule() const { return ReviewPromptSchedule::load(); }
    QList<testing::RecordingAnalyticsClient::Event> events(const QString& name) { return m_analytics.client().events(name); }
    // Needs at least one skip event, because last() must not be called on an empty list.
    QVariantMap lastSkip() { return events(QStringLiteral("review_prompt_skipped")).last().properties; }
    QVariantMap lastDismissal() { return events(QStringLiteral("rating_sheet_dismissed")).last().properties; }

    // A failed ASSERT leaves just this helper, not the test that called it. The sheet must be
    // closed before the next ask.
    void ask(qint64 ordinal)
    {
        m_coordinator.considerPrompt(ordinal, QStringLiteral("chat-1"));
        ASSERT_NE(m_coordinator.sheet(), nullptr) << "no sheet at prompt " << ordinal;
    }
    // The sheet closed by Escape, which stands for a swipe.
    void swipeAway() { m_coordinator.sheet()->reject(); }
    void tapClose() { m_coordinator.sheet()->closeButton()->click(); }

    testsupport::ScopedUserDefaults m_defaults;
    testing::ScopedRecordingAnalytics m_analytics;
    testsupport::ScopedCapturingLogger m_logger;
    AppState m_appState{true};
    QWidget m_window;
    bool m_hasWindow = true;
    duzudevi::Date m_now = duzudevi::Date::fromSecondsSinceReference(800000000);
    QList<QUrl> m_opened;
    ReviewPromptCoordinator m_coordinator;
};

TEST_F(ReviewPromptTest, SwitchedOffSkipsEveryPromptAndWritesNothing)
{
    m_coordinator.setEnabled(false);
    // Prompt 10 would be due, so the switch is the one reason left for skipping it.
    m_coordinator.considerPrompt(10, QStringLiteral("chat-1"));

    EXPECT_EQ(m_coordinator.sheet(), nullptr);
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("disabled"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("chat_id")), QStringLiteral("chat-1"));
    EXPECT_FALSE(m_defaults->contains(QStringLiteral("tarnwick.reviewPrompt.dueAtPrompt")));
    const auto lines = m_logger->events();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().message, QStringLiteral("Review prompt skipped: switched off by the backend"));
    EXPECT_EQ(lines.last().field(QStringLiteral("action")), QStringLiteral("reviewPrompt"));
    EXPECT_EQ(lines.last().field(QStringLiteral("event")), QStringLiteral("review_prompt_skipped"));
}

TEST_F(ReviewPromptTest, FirstAskComesWithTheTenthPromptAndMovesTheScheduleFirst)
{
    // Prompt 0 with no chat is the lowest input and must be skipped like any other below the
    // minimum.
    m_coordinator.considerPrompt(0, std::nullopt);
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("prompt_ordinal_below_minimum"));
    m_coordinator.considerPrompt(9, QStringLiteral("chat-1"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("prompt_ordinal_below_minimum"));
    // The due prompt is reported as 10 though nothing is stored yet: it is the schedule's starting
    // value.
    EXPECT_EQ(lastSkip().value(QStringLiteral("due_at_prompt")), 10);
    EXPECT_FALSE(m_defaults->contains(QStringLiteral("tarnwick.reviewPrompt.dueAtPrompt")));
    EXPECT_EQ(m_coordinator.sheet(), nullptr);

    ask(10);
    // Moved from 10 to 20 while the sheet is still open, so an ask that ends without an answer
    // isn't repeated at the next prompt.
    EXPECT_EQ(schedule().dueAtPrompt, 20);
    EXPECT_EQ(m_coordinator.sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(m_coordinator.sheet()->parentWidget(), &m_window);
    EXPECT_EQ(m_coordinator.sheet()->mainButton()->text(), QStringLiteral("Rate Tarnwick"));
    EXPECT_EQ(m_coordinator.sheet()->closeButton()->text(), QStringLiteral("Not Now"));
    ASSERT_EQ(events(QStringLiteral("rating_sheet_shown")).size(), 1);
    EXPECT_EQ(events(QStringLiteral("rating_sheet_shown")).first().properties.value(QStringLiteral("prompt_ordinal")), 10);
}

TEST_F(ReviewPromptTest, NotNowTwiceWaitsTenPromptsAndThenSevenDays)
{
    ask(10);
    swipeAway();
    EXPECT_EQ(m_coordinator.sheet(), nullptr);
    // A first refusal keeps the due prompt at 20, sets no date and raises the count to 1. A swipe
    // counts as a refusal just like the button.
    EXPECT_EQ(schedule(), (ReviewPromptSchedule{20, std::nullopt, 1, false}));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("via")), QStringLiteral("swipe"));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("waits_days")), 0);

    m_coordinator.considerPrompt(15, QStringLiteral("chat-1"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("waiting_for_prompts"));

    ask(20);
    tapClose();
    // The second refusal adds a date: asked at 20, the next ask is due at prompt 30 and no sooner
    // than seven days from now.
    EXPECT_EQ(schedule(), (ReviewPromptSchedule{30, m_now.addingSeconds(7 * day), 2, false}));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("via")), QStringLiteral("not_now"));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("waits_days")), 7);
    EXPECT_EQ(lastDismissal().value(QStringLiteral("not_now_count")), 2);

    m_now = m_now.addingSeconds(6 * day);
    m_coordinator.considerPrompt(30, QStringLiteral("chat-1"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("waiting_for_date"));
    // At prompt 25 on day six both conditions fail, and the prompt count is the one reported.
    m_coordinator.considerPrompt(25, QStringLiteral("chat-1"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("waiting_for_prompts"));

    // Exactly seven days have now passed, so the date itself already allows the ask, and 31 is
    // past the due 30.
    m_now = m_now.addingSeconds(1 * day);
    ask(31);
}

TEST_F(ReviewPromptTest, FeedbackWaitsFiftyPromptsAndFourteenDaysOnce)
{
    ask(10);
    m_coordinator.sheet()->feedbackButton()->click();
    m_now = m_now.addingSeconds(60);
    // A second tap a minute later is counted in the analytics but must not push the date back.
    m_coordinator.sheet()->feedbackButton()->click();
    tapClose();

    const duzudevi::Date tapped = m_now.addingSeconds(-60);
    // Feedback at prompt 10 gives 10 + 50 = 60, and fourteen days from the first tap. Closing with
    // "Not Now" afterwards leaves the refusal count at 0.
    EXPECT_EQ(schedule(), (ReviewPromptSchedule{60, tapped.addingSeconds(14 * day), 0, false}));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("via")), QStringLiteral("not_now"));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("sent_feedback")), true);
    EXPECT_EQ(lastDismissal().value(QStringLiteral("waits_days")), 14);
    EXPECT_EQ(events(QStringLiteral("rating_sheet_feedback_tapped")).size(), 2);
}

TEST_F(ReviewPromptTest, RateIsRecordedAtTheTapAndEndsTheAsksForGood)
{
    ask(10);
    RatingSheet* sheet = m_coordinator.sheet();
    sheet->mainButton()->click();
    EXPECT_EQ(sheet->mainButton()->text(), QStringLiteral("Write a Review"));
    EXPECT_EQ(sheet->closeButton()->text(), QStringLiteral("Done"));
    // Checked while the sheet is still open: the rating is stored at the tap and doesn't depend on
    // how the sheet is closed.
    EXPECT_EQ(m_defaults->number(QStringLiteral("tarnwick.reviewPrompt.ratedAt")), m_now.secondsSinceReference());
    ASSERT_EQ(events(QStringLiteral("review_prompt_requested")).size(), 1);

    // Feedback after the rating must not bring back a waiting time, so the schedule below still
    // has 20 and no date.
    sheet->feedbackButton()->click();
    // The main button has changed its role after the first click, and this second one opens the
    // review page.
    sheet->mainButton()->click();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://reviews.example/tarnwick?action=write-review"))});
    tapClose();

    EXPECT_EQ(schedule(), (ReviewPromptSchedule{20, std::nullopt, 0, true}));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("via")), QStringLiteral("done"));
    EXPECT_EQ(lastDismissal().value(QStringLiteral("rated")), true);

    const double ratedAt = *m_defaults->number(QStringLiteral("tarnwick.reviewPrompt.ratedAt"));
    m_now = m_now.addingSeconds(100 * day);
    // Both the prompt count and the hundred days would allow an ask, so the stored rating alone
    // holds it back.
    m_coordinator.considerPrompt(500, QStringLiteral("chat-1"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("already_rated"));
    EXPECT_EQ(*m_defaults->number(QStringLiteral("tarnwick.reviewPrompt.ratedAt")), ratedAt);
}

TEST_F(ReviewPromptTest, AskInFlightLeavesTheScheduleAlone)
{
    ask(10);
    const ReviewPromptSchedule before = schedule();
    // Prompt 25 is past the due 20, so without the open sheet this would be a new ask and would
    // move the schedule to a later prompt.
    m_coordinator.considerPrompt(25, QStringLiteral("chat-2"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("ask_in_flight"));
    EXPECT_EQ(schedule(), before);
}

TEST_F(ReviewPromptTest, AskDecidedInTheBackgroundWaitsForTheNextActivation)
{
    m_appState.setActive(false);
    m_coordinator.considerPrompt(10, QStringLiteral("chat-7"));
    EXPECT_TRUE(m_coordinator.isWaitingForForeground());
    EXPECT_EQ(m_coordinator.sheet(), nullptr);
    EXPECT_EQ(events(QStringLiteral("review_gate_deferred")).size(), 1);
    // The schedule moves when the ask is decided, not when the sheet appears. That is why prompt
    // 11 below is refused as too early.
    EXPECT_EQ(schedule().dueAtPrompt, 20);

    m_coordinator.considerPrompt(11, QStringLiteral("chat-7"));
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("waiting_for_prompts"));

    // Switching off now concerns later prompts; the ask already decided still opens its sheet on
    // activation.
    m_coordinator.setEnabled(false);
    m_appState.setActive(true);
    QCoreApplication::processEvents();
    ASSERT_NE(m_coordinator.sheet(), nullptr);
    EXPECT_FALSE(m_coordinator.isWaitingForForeground());
    const auto shown = events(QStringLiteral("rating_sheet_shown")).last().properties;
    EXPECT_EQ(shown.value(QStringLiteral("chat_id")), QStringLiteral("chat-7"));
    // The sheet reports the prompt that led to it, not the later prompt 11.
    EXPECT_EQ(shown.value(QStringLiteral("prompt_ordinal")), 10);
}

TEST_F(ReviewPromptTest, NoActiveWindowIsAWarningAndTheScheduleStillMoves)
{
    m_hasWindow = false;
    m_coordinator.considerPrompt(10, QStringLiteral("chat-1"));
    EXPECT_EQ(m_coordinator.sheet(), nullptr);
    EXPECT_EQ(lastSkip().value(QStringLiteral("reason")), QStringLiteral("no_foreground_scene"));
    EXPECT_EQ(m_logger->events().last().level, duzudevi::VidivLogLevel::warning);
    // The ask is used up even though no sheet could open, so the next one comes at prompt 20 at
    // the earliest.
    EXPECT_EQ(schedule().dueAtPrompt, 20);
}

} // namespace
} // namespace vosk
