/*
 * Runs several UsageRingView meters against one ChatGPTAccountState and counts the usage requests
 * that reach a fake backend. Each meter polls in a task that reads if needed and then waits a
 * minute; the waits are manual sleeps that end only when a test ends them. The account's clock is
 * a fixture member moved together with them, so a minute passes only through aMinutePasses(). A
 * test changes something, waits for settled(), and then compares the number of reads and of
 * running waits.
 */
#include "Screens/Usage/UsageRingView.h"

#include "Core/Application/AppState.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Support/ManualSleeps.h"
#include "Support/RecordingAnalyticsClient.h"

#include "FakeChatGPTBackend.h"
#include "FakeOpenAIAuthServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Keychain/KeychainManager.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeChatGPTBackend;
using testsupport::FakeOpenAIAuthServer;
using testsupport::waitUntil;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// Several composers' meters on OpenAI chats through a signed-in ChatGPT
// plan, over the ChatGPT backend on loopback, with the waits between reads
// and the account state's clock moved only by the test.
class UsageRingPollTest : public ::testing::Test {
protected:
    // The order matters: the in-memory keychain goes in before any token is saved, and the fake
    // servers' configuration before the token store is reset. Tokens are saved before the account
    // state is created, and the assertion on its account confirms that it starts signed in.
    void SetUp() override
    {
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        duzudevi::ChatGPTAuthConfiguration configuration = authServer.configuration();
        configuration.chatGPTOrigin = backend.origin();
        duzudevi::ChatGPTAuth::setConfiguration(configuration);
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        QCoreApplication::sendPostedEvents();
        duzudevi::ChatGPTAuth::saveTokens(duzudevi::ChatGPTAuth::parseTokenResponse(authServer.issueTokens()), std::nullopt);
        AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::chatGPT);
        AIProviderSettings::setSelectedProvider(duzudevi::AIProvider::openAI);

        account = std::make_unique<ChatGPTAccountState>(
            ChatGPTAccountEnvironment{[](const QUrl&) { return false; }, [this] { return clock; }});
        ASSERT_TRUE(account->account());
        // The environment holds plain pointers to fixture members, so the meters must be gone
        // before these are destroyed; TearDown sees to that.
        environment.picks = &picks;
        environment.account = account.get();
        environment.appState = &appState;
        environment.sleep = sleeps.function();
    }

    void TearDown() override
    {
        // Undoes SetUp from the users down. Clearing meters only drops pointers; destroying the
        // windows deletes the meters themselves, and only then may the account they point to go.
        // Replacing the keychain comes last, after the token store has been reset.
        meters.clear();
        windows.clear();
        account.reset();
        QCoreApplication::sendPostedEvents();
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        duzudevi::ChatGPTAuth::setConfiguration({});
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // Each composer's meter in a shown window of its own.
    void openComposers(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto window = std::make_unique<QWidget>();
            // The window is the meter's parent and deletes it, so the pointer kept in meters does
            // not own anything.
            meters.push_back(new UsageRingView(QStringLiteral("chat-%1").arg(i), 1000, true, false,
                                               std::function<void()>(), environment, window.get()));
            window->show();
            windows.push_back(std::move(window));
        }
    }
    void closeComposer()
    {
        // Destroys the last window and its meter with it. The pointer left in meters must be
        // dropped straight after, and the two vectors have to stay the same length.
        windows.pop_back();
        meters.pop_back();
    }

    qsizetype reads() const { return backend.usageRequests().size(); }
    // The waits that are still running.
    std::vector<std::size_t> waiting() const
    {
        std::vector<std::size_t> running;
        // A wait is known by its index in the list of sleeps. Cancelled ones are skipped, and so
        // are those the test has already ended, which are remembered in woken.
        for (std::size_t i = 0; i < sleeps.sleeps().size(); ++i) {
            if (!sleeps.isCancelled(i) && !woken.contains(i))
                running.push_back(i);
        }
        return running;
    }
    // A minute passes: the clock moves and every running wait ends.
    void aMinutePasses()
    {
        // The clock moves before the waits end, so a meter that resumes already sees the last read
        // as a minute old.
        clock += 60s;
        // waiting() returns a copy, so a wait that a resumed meter starts during the loop is not
        // ended in the same minute. The index is marked as woken first, before the meter can run
        // on.
        for (std::size_t i : waiting()) {
            woken.insert(i);
            sleeps.runOut(i);
        }
    }
    // At rest means that no read is running and each meter has one running wait. It can only come
    // true while all open meters are polling, so the tests look at waiting() directly when one is
    // hidden or the app is inactive.
    bool settled() { return waitUntil([this] { return !account->isLoadingUsage() && waiting().size() == meters.size(); }); }

    testing::ScopedRecordingAnalytics analytics;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    FakeOpenAIAuthServer authServer;
    FakeChatGPTBackend backend;
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point() + 1000h;
    std::unique_ptr<ChatGPTAccountState> account;
    ChatModelPicks picks;
    AppState appState{true};
    testing::ManualSleeps sleeps;
    std::set<std::size_t> woken;
    UsageRingEnvironment environment;
    // Owns the windows and through them the meters; index i in both vectors belongs to the same
    // composer.
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<UsageRingView*> meters;
};

} // namespace

TEST_F(UsageRingPollTest, SeveralComposersReadThePlanOnceAMinuteAndNeverWhileTheAppIsInTheBackground)
{
    openComposers(3);
    for (const auto& meter : meters)
        EXPECT_EQ(meter->pollKey(), QStringLiteral("true-true-") + account->account()->accountID);
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads(), 1) << "the first meter reads, the others find the read under way";
    ASSERT_TRUE(account->usage());
    for (const auto& sleep : sleeps.sleeps())
        EXPECT_EQ(sleep.duration, 60s);

    for (int minute = 1; minute <= 3; ++minute) {
        aMinutePasses();
        ASSERT_TRUE(settled());
        // One read at the start and one for each minute, so 4 after the third, however many meters
        // wake up.
        EXPECT_EQ(reads(), 1 + minute) << "one read a minute for three composers";
    }

    // In the background every meter's task ends and none starts.
    appState.setActive(false);
    // Checked without processing events first: the waits must be cancelled as part of the switch
    // itself.
    EXPECT_TRUE(waiting().empty());
    const std::size_t sleepsBefore = sleeps.sleeps().size();
    // Time alone must not cause a read. Only the clock moves here, and no wait is left that could
    // end.
    clock += 10min;
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 4);
    EXPECT_EQ(sleeps.sleeps().size(), sleepsBefore);
    for (const auto& meter : meters)
        EXPECT_TRUE(meter->pollKey().startsWith(QStringLiteral("true-false-")));

    // Back in front: one read at once, then the minute's rhythm again.
    appState.setActive(true);
    // Ten minutes have passed since the last read, so the usage is out of date and the first meter
    // back reads at once: the fifth read.
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads(), 5);
    aMinutePasses();
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads(), 6);
}

TEST_F(UsageRingPollTest, GoingToTheBackgroundDuringAReadKeepsTheUsageShown)
{
    openComposers(1);
    ASSERT_TRUE(settled());
    const auto usage = account->usage();
    ASSERT_TRUE(usage);

    // The backend keeps the next answer back, so the app can be sent to the background while the
    // request is certain to be under way.
    backend.holdNextUsageRequest();
    aMinutePasses();
    // The second request has arrived but has no answer yet; the account must still count as
    // loading.
    ASSERT_TRUE(waitUntil([this] { return reads() == 2; }));
    ASSERT_TRUE(account->isLoadingUsage());
    // Ends the meter's task and with it the read. The earlier figures must survive and no error
    // may be recorded.
    appState.setActive(false);
    ASSERT_TRUE(waitUntil([this] { return !account->isLoadingUsage(); }));
    EXPECT_EQ(account->usage(), usage) << "a cancelled read is no failure";
    EXPECT_FALSE(account->usageError());
    EXPECT_EQ(meters[0]->state().usage, usage) << "the meter keeps drawing the plan's figures";
}

TEST_F(UsageRingPollTest, AnAPIKeyChatReadsNoPlanUsageAndAHiddenOrClosedComposerEndsItsTask)
{
    // SetUp chose the plan mode; this replaces it before a meter exists, so no task should start
    // at all, not even one that merely waits.
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    openComposers(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 0);
    EXPECT_TRUE(sleeps.sleeps().empty());

    // Switching the mode in another window starts the reads in every open composer.
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::chatGPT);
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads(), 1);

    // A hidden composer's meter ends its task, and starts again when shown.
    windows.back()->hide();
    // The hidden meter's wait is cancelled and the other one goes on. An empty poll key stands for
    // no task.
    EXPECT_EQ(waiting().size(), 1u);
    EXPECT_TRUE(meters.back()->pollKey().isEmpty());
    windows.back()->show();
    ASSERT_TRUE(settled());
    // The clock has not moved since the first read, so the meter shown again finds fresh usage and
    // goes straight to its wait.
    EXPECT_EQ(reads(), 1) << "within the minute: no new read";

    // A meter that goes away ends its task.
    closeComposer();
    EXPECT_EQ(waiting().size(), 1u);
}

} // namespace vosk
