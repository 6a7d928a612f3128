/*
 * Drives the one pending browser sign-in through its life: open fills it, and an accepted link, a
 * newer open, a page that cannot open or a finish with its id empties it. Each test starts the
 * open as a task, feeds links in with offer, and lets waitUntil run until the task's outcome
 * arrives. The pending sign-in is reached through namespace functions, not an object of the test,
 * so one left behind would be met by the next test; the fixture ends it after each.
 */
#include "Core/SignIn/BrowserSignIn.h"

#include "Core/SignIn/BrowserSignInError.h"
#include "Support/BrowserSignInTesting.h"

#include "RunTask.h"

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::BrowserSignInError;
using vosk::testing::startTask;
using vosk::testing::TaskOutcome;
namespace BrowserSignIn = vosk::BrowserSignIn;

namespace {

using OpenOutcome = std::shared_ptr<TaskOutcome<std::optional<QUrl>>>;

QUrl link(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

// Takes "tarnwick://answer" links carrying the state.
BrowserSignIn::AnswerTest answerWithState(const QString& state)
{
    // The state is captured by value because the test runs long after this call returned. The
    // whole query is compared, so with state "a" the query "state=a" passes and "state=a&x=1" does
    // not.
    return [state](const QUrl& url) {
        return url.host() == u"answer" && url.query() == QStringLiteral("state=") + state;
    };
}

// An opener that records the pages and says whether it could open them.
struct RecordingOpener {
    QList<QUrl> pages;
    bool opens = true;

    duzudevi::BrowserOpener opener()
    {
        // The lambda holds a pointer to this recorder, which must outlive the tasks using it. It
        // reads opens when the page is asked for, and records the page even when it then refuses
        // it.
        return [this](const QUrl& page) {
            pages.append(page);
            return opens;
        };
    }
};

class BrowserSignInTest : public ::testing::Test {
protected:
    OpenOutcome open(const QString& state, const char* page = "https://accounts.test/page")
    {
        return startTask(BrowserSignIn::open(link(page), answerWithState(state), browser.opener()));
    }

    void TearDown() override { vosk::testing::endPendingBrowserSignIn(); }

    RecordingOpener browser;
};

} // namespace

TEST_F(BrowserSignInTest, TheAcceptedLinkEndsTheWaitOnceAndRejectedOnesChangeNothing)
{
    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://answer?state=a"))) << "nothing is pending";

    const OpenOutcome signIn = open(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return browser.pages.size() == 1; })) << "the page opens on the event loop";
    EXPECT_EQ(browser.pages.first(), link("https://accounts.test/page"));

    // One link has the right host and a wrong state, the next the right state and a wrong host, so
    // each half of the test is seen to reject by itself.
    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://answer?state=other")));
    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://elsewhere?state=a")));
    EXPECT_TRUE(BrowserSignIn::waiting().has_value()) << "a rejected link leaves the sign-in waiting";

    EXPECT_TRUE(BrowserSignIn::offer(link("tarnwick://answer?state=a")));
    // Checked before the event loop runs again: offer itself empties the pending place, and the
    // task's outcome follows later.
    EXPECT_FALSE(BrowserSignIn::waiting().has_value());
    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://answer?state=a"))) << "the second answer finds nothing pending";

    ASSERT_TRUE(waitUntil([&] { return signIn->finished; }));
    ASSERT_FALSE(signIn->error);
    EXPECT_EQ(*signIn->value, link("tarnwick://answer?state=a"));
}

TEST_F(BrowserSignInTest, ASecondOpenEndsTheFirstWithoutALinkAndWaitsForItsOwnAnswer)
{
    const OpenOutcome first = open(QStringLiteral("first"));
    const OpenOutcome second = open(QStringLiteral("second"));
    ASSERT_TRUE(waitUntil([&] { return first->finished; }));
    ASSERT_FALSE(first->error);
    // The result has two layers: value is what the task returned, and that is itself an optional
    // link. A replaced sign-in returns normally with no link, so it is not an error.
    EXPECT_EQ(*first->value, std::nullopt);

    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://answer?state=first"))) << "the first answers nothing any more";
    EXPECT_FALSE(second->finished);
    EXPECT_TRUE(BrowserSignIn::offer(link("tarnwick://answer?state=second")));
    ASSERT_TRUE(waitUntil([&] { return second->finished; }));
    EXPECT_EQ(*second->value, link("tarnwick://answer?state=second"));
}

TEST_F(BrowserSignInTest, APageTheBrowserCannotOpenFailsTheSignInAndLeavesNothingPending)
{
    browser.opens = false;
    const OpenOutcome signIn = open(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return signIn->finished; }));
    const std::optional<BrowserSignInError> error = signIn->errorAs<BrowserSignInError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), BrowserSignInError::Kind::pageNotOpened);
    EXPECT_EQ(error->message(), QStringLiteral("The sign-in page could not be opened in your browser."));
    EXPECT_FALSE(BrowserSignIn::waiting().has_value());
    EXPECT_FALSE(BrowserSignIn::offer(link("tarnwick://answer?state=a"))) << "a link of the same shape goes on";
}

TEST_F(BrowserSignInTest, AFailureReportAboutAReplacedSignInIsIgnored)
{
    browser.opens = false;
    const OpenOutcome first = open(QStringLiteral("first"));
    // Replaced before its page was even asked to open: its refusal comes late.
    const OpenOutcome second = open(QStringLiteral("second"));
    // Both pages are asked for, even the replaced one's, so the count reaches 2. Waiting for that
    // count ensures the first's late refusal has happened before its outcome is judged.
    ASSERT_TRUE(waitUntil([&] { return browser.pages.size() == 2 && second->finished; }));
    EXPECT_FALSE(first->error) << "the first ended without a link, not with its late failure";
    EXPECT_EQ(*first->value, std::nullopt);
    EXPECT_TRUE(second->errorAs<BrowserSignInError>()) << "the second's own refusal counts";
}

TEST_F(BrowserSignInTest, FinishWithAnotherIdDoesNothingAndWithItsOwnEndsIt)
{
    const OpenOutcome signIn = open(QStringLiteral("a"));
    // The sign-in is pending as soon as open returns, before its page is asked for, so its id can
    // be read without running the event loop.
    ASSERT_TRUE(BrowserSignIn::waiting().has_value());
    const QUuid id = BrowserSignIn::waiting()->id;
    BrowserSignIn::finish(QUuid::createUuid(), std::optional<QUrl>(link("tarnwick://answer?state=forged")));
    EXPECT_TRUE(BrowserSignIn::waiting().has_value());

    // finish takes either a link or an exception; the exception given here is the one the waiting
    // task ends with.
    BrowserSignIn::finish(id, std::make_exception_ptr(BrowserSignInError::pageNotOpened()));
    ASSERT_TRUE(waitUntil([&] { return signIn->finished; }));
    EXPECT_TRUE(signIn->errorAs<BrowserSignInError>());
    EXPECT_FALSE(BrowserSignIn::waiting().has_value());
}
